// Small documents that once hung or took gigabytes (fixtures/bounded/), played by both engines:
// each frame ends, and the limit that bounds it shows (a warning, a bounded count of copies, a
// font size within its maximum, a line drawn solid).
#include "support/EnginePlayer.hpp"
#include "support/Fixtures.hpp"
#include "support/LogCapture.hpp"

#include "platform/coregraphics/CGImage.hpp"
#include "tavelo/coreanimation/layers/RepeaterTransform.hpp"
#include "tavelo/coreanimation/layers/ShapeItemLayer.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"
#include "tavelo/mainthread/NodeTree.hpp"
#include "tavelo/rendering/CoreTextRenderLayer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tavelo::test {
namespace {

constexpr CGFloat kSide = 64;
constexpr int kFrames = 5;

// The document played for kFrames frames, with the warnings it drew and the last frame.
struct Played {
    std::vector<std::string> warnings;
    CGImageRef frame;
    std::size_t repeaterItemLayers = 0; // layers drawing a shape item, in the Core Animation tree
    std::vector<CGFloat> fontSizes;     // of every text render layer
};

void visit(const CALayer& layer, const std::function<void(const CALayer&)>& each) {
    each(layer);
    for (const auto& sublayer : layer.sublayers()) visit(*sublayer, each);
}

Played play(Engine engine, const std::string& name) {
    testing::LogCapture log;
    const auto animation = decodeDocument(fixtureText("bounded/" + name + ".json"));
    EXPECT_TRUE(animation) << name;
    Played played;
    if (!animation) return played;
    EnginePlayer player(engine, animation,
                        std::make_shared<FilepathImageProvider>(std::string(TAVELO_SOURCE_DIR) + "/fixtures/bounded"),
                        kSide);
    for (int frame = 0; frame < kFrames; ++frame) played.frame = player.show(frame).image();
    visit(player.layer(), [&](const CALayer& layer) {
        if (dynamic_cast<const ShapeItemLayer*>(&layer)) ++played.repeaterItemLayers;
        if (const auto* text = dynamic_cast<const CoreTextRenderLayer*>(&layer); text && text->font()) {
            played.fontSizes.push_back(text->font()->size());
        }
    });
    played.warnings = log.warnings;
    return played;
}

bool anyContains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

class BoundedDrawingTest : public ::testing::TestWithParam<Engine> {};

// Dash lengths of 1e308 each add up to infinity: the stroke is drawn solid, not dashed forever.
TEST_P(BoundedDrawingTest, EndlessDashPatternDrawsSolid) {
    const Played played = play(GetParam(), "dash-endless");
    ASSERT_TRUE(played.frame);
    for (const std::size_t x : {20u, 32u, 44u}) EXPECT_EQ(played.frame->pixel(x, 12)[3], 255) << x; // the top edge
}

// Two repeaters of 1,000 copies, one inside the other: the Core Animation engine makes no more
// than kMaxNestedRepeaterCopies copies of the innermost items (each copy draws them, and the
// repeater's own group once more: twice the limit), and says so; the main-thread engine draws
// no repeaters at all.
TEST_P(BoundedDrawingTest, NestedRepeatersAreBoundedTogether) {
    const Played played = play(GetParam(), "repeaters-nested");
    if (GetParam() == Engine::mainThread) {
        EXPECT_TRUE(anyContains(played.warnings, std::string(kRepeaterNotSupported)));
        return;
    }
    EXPECT_LE(played.repeaterItemLayers, 2 * kMaxNestedRepeaterCopies);
    EXPECT_GE(played.repeaterItemLayers, kMaxNestedRepeaterCopies);
    EXPECT_EQ(std::count_if(played.warnings.begin(), played.warnings.end(),
                            [](const std::string& w) { return w.starts_with("Nested repeaters make at most 1000"); }),
              1);
    EXPECT_TRUE(anyContains(played.warnings, "the repeater \"columns\" in Grid makes 1 of its 1000 copies"));
}

// A star of 10,000 points with an outer roundness of 1e308 is flattened within the path's bound
// (see DevicePathTest) and still drawn.
TEST_P(BoundedDrawingTest, FarTangentsOfAPolystarStillDraw) {
    const Played played = play(GetParam(), "polystar-roundness");
    ASSERT_TRUE(played.frame);
    std::size_t painted = 0;
    for (std::size_t y = 0; y < played.frame->height(); ++y)
        for (std::size_t x = 0; x < played.frame->width(); ++x) painted += played.frame->pixel(x, y)[3] > 0;
    EXPECT_GT(painted, 0u);
}

// Font sizes of 1e5 and 1e308 are laid out and drawn at kMaxTextFontSize, with a warning.
TEST_P(BoundedDrawingTest, TextSizesStayWithinTheMaximum) {
    const Played played = play(GetParam(), "text-size");
    ASSERT_FALSE(played.fontSizes.empty());
    for (const CGFloat size : played.fontSizes) EXPECT_EQ(size, kMaxTextFontSize);
    EXPECT_TRUE(anyContains(played.warnings, "The text of Word is drawn at size 1296, the largest there is, not at 1"));
}

// A PNG that claims 8192 x 8192 pixels in 113 bytes is refused: the image is missing, as the
// usual warning says.
TEST_P(BoundedDrawingTest, AnImageCutShortIsMissing) {
    const Played played = play(GetParam(), "image-cut-short");
    EXPECT_TRUE(anyContains(played.warnings, "Could not find image \"data:image/png;base64,"))
        << played.warnings.size();
}

INSTANTIATE_TEST_SUITE_P(Engines, BoundedDrawingTest, ::testing::Values(Engine::coreAnimation, Engine::mainThread),
                         [](const auto& info) { return std::string(engineName(info.param)); });

} // namespace
} // namespace tavelo::test
