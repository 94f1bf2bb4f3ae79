// Small documents that once hung or took gigabytes (fixtures/bounded/), played by both engines:
// each frame ends, and the limit that bounds it shows (a warning, a bounded count of copies, a
// font size within its maximum, a line drawn solid).
#include "support/EnginePlayer.hpp"
#include "support/Fixtures.hpp"
#include "support/LogCapture.hpp"

#include "platform/coregraphics/CGImage.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"

#include <gtest/gtest.h>

#include <cstddef>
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
};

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
    played.warnings = log.warnings;
    return played;
}

class BoundedDrawingTest : public ::testing::TestWithParam<Engine> {};

// Dash lengths of 1e308 each add up to infinity: the stroke is drawn solid, not dashed forever.
TEST_P(BoundedDrawingTest, EndlessDashPatternDrawsSolid) {
    const Played played = play(GetParam(), "dash-endless");
    ASSERT_TRUE(played.frame);
    for (const std::size_t x : {20u, 32u, 44u}) EXPECT_EQ(played.frame->pixel(x, 12)[3], 255) << x; // the top edge
}

INSTANTIATE_TEST_SUITE_P(Engines, BoundedDrawingTest, ::testing::Values(Engine::coreAnimation, Engine::mainThread),
                         [](const auto& info) { return std::string(engineName(info.param)); });

} // namespace
} // namespace tavelo::test
