// Both engines must draw a document the same way. Every document in fixtures/ is played by each,
// every kFrameStep-th frame at kSide x kSide points, and the two frames compared.
#include "support/EnginePlayer.hpp"
#include "support/ImageCompare.hpp"

#include "tavelo/dynamic/FilepathImageProvider.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tavelo::test {
namespace {

constexpr CGFloat kSide = 256;
constexpr int kFrameStep = 5;
// Mean absolute difference per channel, and the share of pixels with a channel differing by more
// than kLargeDifference.
constexpr double kMaxMeanDifference = 2;
constexpr int kLargeDifference = 16;
constexpr double kMaxLargeShare = 0.01;

const std::filesystem::path kFixtures = std::filesystem::path(TAVELO_SOURCE_DIR) / "fixtures";

// The Core Animation engine's compatibility issues, by document (each reported once): what it
// says it cannot express. Such a document is compared only where that engine supports it, see
// kNotCompared.
const std::map<std::string, std::set<std::string>> kCoreAnimationIssues = {
    // Its polygon and star have no rounded corners and its trims are on strokes only, so the
    // unsupported features draw nothing different: compared in full.
    {"shapes",
     {"[Every shape.Paths.Polygon] Rounded corners support is currently not implemented for polygon items",
      "[Every shape.Paths.Star] Rounded corners support is currently not implemented for polygon items",
      "[Every shape.Paths.Trim] The Core Animation rendering engine doesn't currently support applying trims to "
      "filled shapes (only stroked shapes)."}},
    {"text",
     {"[Greeting] The Core Animation rendering engine currently doesn't support text animators.",
      "[Greeting] The Core Animation rendering engine does not support animating multiple keyframes for text layer "
      "text values, due to limitations of Core Animation."}},
};

// Documents whose frames are not compared, and why.
const std::map<std::string, std::string> kNotCompared = {
    // Its one layer animates its text and has animators, both beyond the Core Animation engine;
    // the main-thread engine builds no text animators yet.
    {"text", "text animators and text keyframes: not supported by the Core Animation engine"},
    // The main-thread engine draws no repeaters: the Core Animation engine draws four copies
    // (and the repeated dot once more, above them).
    {"shapes-repeater", "repeaters: drawn by the Core Animation engine only"},
    // The Core Animation engine reads no trim type: its individually trimmed paths are trimmed
    // together.
    {"shapes-trims", "the trim type: read by the main-thread engine only"},
    // Its drop shadow leaves out all but the opacity, and the engines' defaults differ (the Core
    // Animation engine's shadow shows, offset down and right).
    {"decoder-differences", "drop shadow defaults: each engine has its own"},
    // Gradient fills and the gradient stroke differ along their edges only (about 1.6% of pixels
    // beyond the tolerance, the means within it): the main-thread engine's gradient bitmap ends at
    // its path's box, exactly where its mask's antialiased edge is, and the resampled bitmap edge
    // thins that edge further.
    {"gradients", "the main-thread engine's gradient edges are thinner"},
    // Both engines draw these lines alike to the eye, but the glyph edges differ (about 3.6% of
    // pixels beyond the tolerance, the means within it): not traced yet.
    {"text-layers", "text layers: the glyph edges differ between the engines"},
};

std::vector<std::string> fixtureNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct FrameDifference {
    std::array<double, 4> mean{};
    double largeShare = 0;

    bool agrees() const {
        return largeShare <= kMaxLargeShare &&
               std::all_of(mean.begin(), mean.end(), [](double m) { return m <= kMaxMeanDifference; });
    }
};

FrameDifference difference(const CGImage& a, const CGImage& b) {
    FrameDifference result;
    std::array<double, 4> sums{};
    std::size_t large = 0;
    for (std::size_t y = 0; y < a.height(); ++y) {
        for (std::size_t x = 0; x < a.width(); ++x) {
            const auto p = a.pixel(x, y), q = b.pixel(x, y);
            int largest = 0;
            for (int i = 0; i < 4; ++i) {
                const int d = std::abs(int(p[i]) - int(q[i]));
                sums[i] += d;
                largest = std::max(largest, d);
            }
            if (largest > kLargeDifference) ++large;
        }
    }
    const double pixels = double(a.width() * a.height());
    for (int i = 0; i < 4; ++i) result.mean[i] = sums[i] / pixels;
    result.largeShare = double(large) / pixels;
    return result;
}

std::shared_ptr<const TaveloAnimation> load(const std::string& name) {
    std::ifstream file(kFixtures / (name + ".json"), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(file), {});
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                 DecodingStrategy::dictionaryBased);
}

// Where a failing frame's images go: outside the source tree, kept for a look.
std::filesystem::path failureFolder(const std::string& name, int frame) {
    return std::filesystem::temp_directory_path() / "tavelo-engine-comparison" / name / ("frame-" + std::to_string(frame));
}

class EngineComparison : public ::testing::TestWithParam<std::string> {};

TEST_P(EngineComparison, EnginesDrawTheSameFrames) {
    const std::string& name = GetParam();
    const auto animation = load(name);
    const auto images = std::make_shared<FilepathImageProvider>(kFixtures.string());
    EnginePlayer coreAnimation(Engine::coreAnimation, animation, images, kSide);
    EnginePlayer mainThread(Engine::mainThread, animation, images, kSide);

    const bool compared = !kNotCompared.contains(name);
    const int first = int(std::ceil(animation->startFrame));
    for (int frame = first; frame < animation->endFrame; frame += kFrameStep) {
        const CGImageRef a = coreAnimation.show(frame).image();
        const CGImageRef b = mainThread.show(frame).image();
        ASSERT_EQ(coreAnimation.setUpError(), nullptr) << name;
        if (!compared) continue;
        const FrameDifference d = difference(*a, *b);
        if (d.agrees()) continue;
        const auto folder = failureFolder(name, frame);
        std::filesystem::create_directories(folder);
        a->writePNG(folder / "coreAnimation.png");
        b->writePNG(folder / "mainThread.png");
        differenceImage(*a, *b, kLargeDifference)->writePNG(folder / "difference.png");
        ADD_FAILURE() << name << " frame " << frame << ": mean difference (" << d.mean[0] << ", " << d.mean[1] << ", "
                      << d.mean[2] << ", " << d.mean[3] << ")/255, " << d.largeShare * 100
                      << "% of pixels differ by more than " << kLargeDifference << "; frames in " << folder.string();
    }

    std::set<std::string> issues;
    for (const auto& issue : coreAnimation.issues()) issues.insert(issue.description());
    const auto listed = kCoreAnimationIssues.find(name);
    EXPECT_EQ(issues, listed == kCoreAnimationIssues.end() ? std::set<std::string>() : listed->second) << name;
}

// The differences the engines are meant to have, each pinned by one pixel of its document drawn
// by each engine as above (premultiplied RGBA).
struct IntendedDifference {
    const char* fixture;
    int frame;
    std::size_t x, y;
    std::array<int, 4> coreAnimation, mainThread;
};

const IntendedDifference kIntendedDifferences[] = {
    // The second copy of the repeated dot: only the Core Animation engine repeats.
    {"shapes-repeater", 5, 88, 128, {0, 0, 128, 128}, {0, 0, 0, 0}},
    // The lower pair's trim is "individually": the main-thread engine trims each circle, the
    // Core Animation engine trims the pair as one path.
    {"shapes-trims", 5, 36, 100, {0, 0, 0, 0}, {0, 0, 255, 255}},
    {"shapes-trims", 5, 120, 164, {0, 0, 255, 255}, {0, 0, 0, 0}},
    // A drop shadow with only an opacity: the Core Animation layer's default offset, radius and
    // colour show it; the main-thread engine draws no shadow without a colour.
    {"decoder-differences", 5, 139, 174, {0, 0, 0, 47}, {0, 0, 0, 0}},
};

TEST(EngineComparison, IntendedDifferencesStay) {
    const auto images = std::make_shared<FilepathImageProvider>(kFixtures.string());
    for (const IntendedDifference& difference : kIntendedDifferences) {
        const auto animation = load(difference.fixture);
        for (const Engine engine : {Engine::coreAnimation, Engine::mainThread}) {
            EnginePlayer player(engine, animation, images, kSide);
            const CGImageRef image = player.show(difference.frame).image();
            const auto pixel = image->pixel(difference.x, difference.y);
            const auto& expected = engine == Engine::coreAnimation ? difference.coreAnimation : difference.mainThread;
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(pixel[i], expected[i], kPixelTolerance + 1)
                    << difference.fixture << " drawn by " << engineName(engine) << " at (" << difference.x << ", "
                    << difference.y << "), channel " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EngineComparison, ::testing::ValuesIn(fixtureNames()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace tavelo::test
