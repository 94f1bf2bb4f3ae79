#include "RootTestSupport.hpp"

#include "support/ImageCompare.hpp"
#include "support/TestNames.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace tavelo::test {
namespace {

struct GoldenCase {
    const char* name;
    const char* fixture;
    CGFloat frame;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class CoreAnimationGoldens : public testing::TestWithParam<GoldenCase> {};

// Each document shown paused at a frame, at scale 2, against a golden checked by eye.
TEST_P(CoreAnimationGoldens, MatchTheHandCheckedImage) {
    const GoldenCase& c = GetParam();
    RootRenderer renderer(makeRoot(decodeDocument(fixtureText(c.fixture))));
    const CGImageRef image = renderer.frame(c.frame);
    EXPECT_TRUE(renderer.issues.empty());
    EXPECT_TRUE(matchesGolden(*image, std::string("tests/tavelo/coreanimation/goldens/") + c.name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, CoreAnimationGoldens,
    testing::Values(
        // Three overlapping solids, the first listed on top; the front one is moved by its null
        // parent, the middle one half transparent, the back one rotating.
        GoldenCase{"solids-0", "solids.json", 0}, GoldenCase{"solids-15", "solids.json", 15},
        // A matte pair and an inverted matte pair, each matte listed just before its layer.
        GoldenCase{"mattes-0", "mattes.json", 0},
        // Columns: modes a, s, i, l, d, f, n; rows: an add mask then the mode, the same with the
        // second mask inverted, the mode alone.
        GoldenCase{"masks-0", "masks.json", 0},
        // A stretched precomposition starting at frame 10 above, a time-remapped one below.
        GoldenCase{"precomposition-0", "precomposition.json", 0},
        GoldenCase{"precomposition-30", "precomposition.json", 30},
        GoldenCase{"image-0", "image.json", 0},
        // A layer parented to itself and two parented to each other are unparented; the layer
        // parented into that cycle keeps its parent, so it is drawn at A's place plus its own.
        GoldenCase{"parent-cycles-0", "parent-cycles.json", 0}),
    GoldenTestName());

std::array<std::uint8_t, 4> pixelAt(const CGImage& image, std::size_t x, std::size_t y) {
    const auto p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// The first layer of the document is drawn on top: where all three solids overlap, red shows.
TEST(CoreAnimationLayerOrder, TheFirstLayerCoversTheOthers) {
    constexpr std::string_view document = R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":16,"h":16,"layers":[
        {"ind":1,"ty":1,"nm":"Top","sc":"#ff0000","sw":16,"sh":16,"ip":0,"op":30,"st":0,"ks":{}},
        {"ind":2,"ty":1,"nm":"Middle","sc":"#00ff00","sw":16,"sh":16,"ip":0,"op":30,"st":0,"ks":{}},
        {"ind":3,"ty":1,"nm":"Bottom","sc":"#0000ff","sw":16,"sh":16,"ip":0,"op":30,"st":0,"ks":{}}]})";
    RootRenderer renderer(makeRoot(decodeDocument(document)), 1);
    const CGImageRef image = renderer.frame(0);
    EXPECT_EQ(pixelAt(*image, 8, 8), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
}

// A track matte is the layer listed just before the matted one ("td" then "tt"): the matted
// layer shows only inside it, and the matte itself is not drawn.
TEST(CoreAnimationLayerOrder, AMatteIsTheLayerListedBefore) {
    constexpr std::string_view document = R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":16,"h":16,"layers":[
        {"ind":1,"ty":1,"nm":"Matte","sc":"#ffffff","sw":8,"sh":16,"ip":0,"op":30,"st":0,"td":1,"ks":{}},
        {"ind":2,"ty":1,"nm":"Matted","sc":"#ff0000","sw":16,"sh":16,"ip":0,"op":30,"st":0,"tt":1,"ks":{}},
        {"ind":3,"ty":1,"nm":"Below","sc":"#0000ff","sw":16,"sh":16,"ip":0,"op":30,"st":0,"ks":{}}]})";
    RootRenderer renderer(makeRoot(decodeDocument(document)), 1);
    const CGImageRef image = renderer.frame(0);
    EXPECT_EQ(pixelAt(*image, 4, 8), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*image, 12, 8), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
}

// A drop shadow whose direction turns a whole circle over the document (distance 30, no blur)
// turns with it: the dark pixels beside the ball lie in the direction the angle gives.
TEST(CoreAnimationShadow, ATurningDirectionTurnsTheShadow) {
    RootRenderer renderer(makeRoot(decodeDocument(fixtureText("shadow-turning.json"))), 1);
    for (const CGFloat frame : {0.0, 10.0, 15.0, 30.0, 45.0, 55.0}) {
        const CGImageRef image = renderer.frame(frame);
        double x = 0, y = 0, count = 0;
        for (std::size_t row = 0; row < image->height(); ++row) {
            for (std::size_t column = 0; column < image->width(); ++column) {
                const auto p = image->pixel(column, row);
                if (p[0] > 64 || p[1] > 64 || p[2] > 64) continue;
                x += double(column) + 0.5, y += double(row) + 0.5, ++count;
            }
        }
        ASSERT_GT(count, 0) << frame;
        // The ball's centre is at (100, 100); the angle runs from 0 to 360 degrees, y down.
        const double turned = std::atan2(y / count - 100, x / count - 100) * 180 / std::numbers::pi;
        const double expected = frame / 60 * 360;
        EXPECT_NEAR(std::remainder(turned - expected, 360), 0, 2) << frame;
    }
}

} // namespace
} // namespace tavelo::test
