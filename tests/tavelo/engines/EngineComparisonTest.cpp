// Both engines must draw a document the same way. Every document in fixtures/ is played by each,
// every kFrameStep-th frame at kSide x kSide points, and the two frames compared, without the
// features the engines are meant to draw differently (kStrips). How the engines differ behind the
// animation layer when a value provider is removed is pinned in ValueProviderRemovalTest.cpp.
#include "support/EnginePlayer.hpp"
#include "support/Fixtures.hpp"
#include "support/ImageCompare.hpp"

#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "platform/foundation/JSONValueEncoding.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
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

// The Core Animation engine's compatibility issues, by document as written (each reported once):
// what it says it cannot express. A document is compared only where that engine supports it:
// an issue whose feature is one of kStrips (`stripped`) is gone from the document as compared;
// the others name features that draw nothing different.
struct ExpectedIssue {
    const char* description;
    bool stripped;
};

const std::map<std::string, std::vector<ExpectedIssue>> kCoreAnimationIssues = {
    // Its polygon and star have no rounded corners and its trims are on strokes only, so the
    // unsupported features draw nothing different.
    {"shapes",
     {{"[Every shape.Paths.Polygon] Rounded corners support is currently not implemented for polygon items", false},
      {"[Every shape.Paths.Star] Rounded corners support is currently not implemented for polygon items", false},
      {"[Every shape.Paths.Trim] The Core Animation rendering engine doesn't currently support applying trims to "
       "filled shapes (only stroked shapes).",
       false}}},
    {"text",
     {{"[Greeting] The Core Animation rendering engine currently doesn't support text animators.", true},
      {"[Greeting] The Core Animation rendering engine does not support animating multiple keyframes for text layer "
       "text values, due to limitations of Core Animation.",
       true}}},
};

// The issues expected of a document, as written or with kStrips applied.
std::set<std::string> expectedIssues(const std::string& name, bool stripped) {
    std::set<std::string> issues;
    const auto listed = kCoreAnimationIssues.find(name);
    if (listed == kCoreAnimationIssues.end()) return issues;
    for (const ExpectedIssue& issue : listed->second) {
        if (!stripped || !issue.stripped) issues.insert(issue.description);
    }
    return issues;
}

std::set<std::string> issuesOf(const EnginePlayer& player) {
    std::set<std::string> issues;
    for (const auto& issue : player.issues()) issues.insert(issue.description());
    return issues;
}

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

// The text of fixtures/<name>.json.
std::string readFixture(const std::string& name) { return fixtureText(name + ".json"); }

std::shared_ptr<const TaveloAnimation> load(const std::string& name) { return decodeDocument(readFixture(name)); }

// Where a value of a document sits: its key in the object holding it (empty in an array), its
// index in the array holding it, and the place of that holder (none at the top).
struct Place {
    const Place* up;
    std::string_view key;
    std::size_t index;
    JSONValue value;
};

// The features the engines are meant to draw differently, each taken out of a document before
// its frames are compared, so that everything else in it still is: values left out
// (`leavesOut`), or members of an object written over (`settles`) with what both engines draw.
struct Strip {
    const char* feature;
    bool (*leavesOut)(const Place&);
    void (*settles)(const Place&, KeyedEncodingContainer&);
};

bool isShapeItem(const Place& place, std::string_view type) { return place.value["ty"].stringValue() == type; }

// The main-thread engine draws no repeaters: only the Core Animation engine repeats.
bool repeater(const Place& place) { return place.up && place.up->value.isArray() && isShapeItem(place, "rp"); }

// The Core Animation engine reads no trim type and trims every path of a group by itself, as
// the main-thread engine does only for simultaneous trims; a trim without a type is trimmed
// individually.
void simultaneousTrim(const Place& place, KeyedEncodingContainer& container) {
    if (isShapeItem(place, "tm")) container.encode("m", 1);
}

// A drop-shadow effect that leaves out its colour, softness, direction or distance: each engine
// has its own defaults for those (the Core Animation layer's shadow shows, offset down; the
// main-thread engine draws none without a colour).
bool incompleteShadow(const Place& place) {
    if (!place.up || place.up->key != "ef" || place.value["ty"].integralValue<int>() != 25) return false;
    for (const std::string_view name : {"Shadow Color", "Softness", "Direction", "Distance"}) {
        const JSONArray values = place.value["ef"].elements();
        if (std::none_of(values.begin(), values.end(),
                         [&](JSONValue value) { return value["nm"].stringValue() == name && value["v"]; }))
            return true;
    }
    return false;
}

// A luma track matte ("tt" 3) reads as an unknown matte type: the Core Animation engine builds
// its matte neither as a matte nor as a layer, the main-thread engine draws that matte as a layer.
bool lumaMatte(const Place& place) {
    return place.key == "tt" && place.value.integralValue<int>() == 3 && place.up && place.up->value["ty"].isNumber();
}

// The text data of a text layer: the object under "t" that holds the text keyframes.
bool isTextData(const Place* place) { return place && place->key == "t" && place->value["d"].isObject(); }

// Text animators: the Core Animation engine reports them and does not build them.
bool textAnimator(const Place& place) { return place.up && place.up->key == "a" && isTextData(place.up->up); }

// Text keyframes after the first: the Core Animation engine shows the first one throughout.
bool laterTextKeyframe(const Place& place) {
    const Place* keyframes = place.up;
    return place.index > 0 && keyframes && keyframes->key == "k" && keyframes->up && keyframes->up->key == "d" &&
           isTextData(keyframes->up->up);
}

const Strip kStrips[] = {
    {"repeaters", repeater, nullptr},
    {"the trim type", nullptr, simultaneousTrim},
    {"incomplete drop shadows", incompleteShadow, nullptr},
    {"luma mattes", lumaMatte, nullptr},
    {"text animators", textAnimator, nullptr},
    {"text keyframes after the first", laterTextKeyframe, nullptr},
};

bool leftOut(const Place& place, std::span<const Strip> strips) {
    return std::any_of(strips.begin(), strips.end(), [&](const Strip& s) { return s.leavesOut && s.leavesOut(place); });
}

// Writes the value at `place` as Encodable<JSONValue> does, without what the strips leave out.
void write(const Place& place, std::span<const Strip> strips, Encoder& encoder) {
    const JSONValue value = place.value;
    if (value.isArray()) {
        UnkeyedEncodingContainer container = encoder.unkeyedContainer();
        std::size_t index = 0;
        for (const JSONValue element : value.elements()) {
            const Place child{&place, {}, index++, element};
            if (leftOut(child, strips)) continue;
            Encoder elementEncoder = container.superEncoder();
            write(child, strips, elementEncoder);
        }
    } else if (value.isObject()) {
        KeyedEncodingContainer container = encoder.container();
        std::set<std::string_view> written;
        for (const auto& [key, member] : value.members()) {
            const Place child{&place, key, 0, member};
            if (!written.insert(key).second || leftOut(child, strips)) continue;
            Encoder memberEncoder = container.superEncoder(key);
            write(child, strips, memberEncoder);
        }
        for (const Strip& strip : strips) {
            if (strip.settles) strip.settles(place, container);
        }
    } else {
        encoder.encode(value);
    }
}

struct StrippedDocument {
    JSONValue root;
    std::span<const Strip> strips;
};

} // namespace
} // namespace tavelo::test

template <>
struct tavelo::Encodable<tavelo::test::StrippedDocument> {
    static void encode(const tavelo::test::StrippedDocument& document, Encoder& encoder) {
        tavelo::test::write(tavelo::test::Place{nullptr, {}, 0, document.root}, document.strips, encoder);
    }
};

namespace tavelo::test {
namespace {

std::string stripped(const std::string& name, std::span<const Strip> strips) {
    const JSONDocument document = JSONDocument::parse(readFixture(name));
    return JSONEncoder::encode(StrippedDocument{document.root(), strips});
}

// The document as compared: without the features of kStrips.
std::shared_ptr<const TaveloAnimation> loadStripped(const std::string& name) { return decodeDocument(stripped(name, kStrips)); }

// Where a failing frame's images go: outside the source tree, kept for a look.
std::filesystem::path failureFolder(const std::string& name, int frame) {
    return std::filesystem::temp_directory_path() / "tavelo-engine-comparison" / name / ("frame-" + std::to_string(frame));
}

class EngineComparison : public ::testing::TestWithParam<std::string> {};

TEST_P(EngineComparison, EnginesDrawTheSameFrames) {
    const std::string& name = GetParam();
    const auto animation = loadStripped(name);
    const auto images = std::make_shared<FilepathImageProvider>(kFixtures.string());
    EnginePlayer coreAnimation(Engine::coreAnimation, animation, images, kSide);
    EnginePlayer mainThread(Engine::mainThread, animation, images, kSide);

    const int first = int(std::ceil(animation->startFrame));
    for (int frame = first; frame < animation->endFrame; frame += kFrameStep) {
        const CGImageRef a = coreAnimation.show(frame).image();
        const CGImageRef b = mainThread.show(frame).image();
        ASSERT_EQ(coreAnimation.setUpError(), nullptr) << name;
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
    EXPECT_EQ(issuesOf(coreAnimation), expectedIssues(name, true)) << name << " as compared";

    EnginePlayer asWritten(Engine::coreAnimation, load(name), images, kSide);
    asWritten.show(first);
    EXPECT_EQ(issuesOf(asWritten), expectedIssues(name, false)) << name << " as written";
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
    // The lower pair's trim is "individually": the main-thread engine trims the pair as one path,
    // the Core Animation engine each circle by itself (their lower halves).
    {"shapes-trims", 5, 36, 100, {0, 0, 0, 0}, {0, 0, 255, 255}},
    {"shapes-trims", 5, 120, 164, {0, 0, 255, 255}, {0, 0, 0, 0}},
    // A drop shadow with only an opacity: the Core Animation layer's default offset, radius and
    // colour show it; the main-thread engine draws no shadow without a colour.
    {"decoder-differences", 5, 139, 174, {0, 0, 0, 47}, {0, 0, 0, 0}},
    // Over the luma matte's bright spot: the main-thread engine draws the spot as a layer, the
    // Core Animation engine no spot, only the matted layer, unmatted.
    {"mattes-luma", 5, 85, 107, {192, 48, 0, 255}, {230, 230, 230, 255}},
    // Below the text's first letter: the main-thread engine turns the text a quarter clockwise
    // with the last animator; the Core Animation engine draws it upright, without animators.
    {"text", 5, 29, 160, {0, 0, 0, 0}, {0, 0, 0, 255}},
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

// Each feature left out before comparing is left out of exactly the documents that have it.
TEST(EngineComparison, StripsLeaveOutTheirFeatureOnly) {
    const std::map<std::string, std::set<std::string>> expected = {
        {"repeaters", {"shapes", "shapes-repeater"}},
        {"the trim type", {"shapes-trims"}},
        {"incomplete drop shadows", {"decoder-differences"}},
        {"luma mattes", {"mattes-luma"}},
        {"text animators", {"text"}},
        {"text keyframes after the first", {"text"}},
    };
    std::map<std::string, std::set<std::string>> found;
    for (const std::string& name : fixtureNames()) {
        const std::string whole = stripped(name, {});
        for (const Strip& strip : kStrips) {
            if (stripped(name, std::span(&strip, 1)) != whole) found[strip.feature].insert(name);
        }
    }
    EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EngineComparison, ::testing::ValuesIn(fixtureNames()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace tavelo::test
