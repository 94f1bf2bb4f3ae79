/*
 * Checks how an animation converts between frames, seconds and progress, and how it finds markers
 * by name. A helper decodes a document without layers from generated text, and run() turns a Query
 * value into one method call, so a single table can cover all the conversions. Marker queries
 * answer with optionals, which stay empty for an unknown name and for a document without markers.
 */
#include "tavelo/model/TaveloAnimation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {
namespace {

// `markers` is a JSON list pasted in unchanged. When it is empty the key is left out altogether,
// which is the case NoMarkersAnswersNothing depends on. The numbers are written with six decimals,
// so finer values would be rounded.
std::shared_ptr<const TaveloAnimation> animation(double start, double end, double rate, std::string_view markers = "") {
    std::string text = R"({"v":"5.7","ip":)" + std::to_string(start) + R"(,"op":)" + std::to_string(end) +
                       R"(,"fr":)" + std::to_string(rate) + R"(,"w":200,"h":100,"layers":[])";
    if (!markers.empty()) text += R"(,"markers":)" + std::string(markers);
    text += "}";
    // The span borrows the bytes of the local string, so decoding has to finish before this
    // function returns.
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                 DecodingStrategy::dictionaryBased);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

enum class Query { frameForProgress, progressClamped, progressUnclamped, frameForTime, timeForFrame, duration };

struct Conversion {
    double start, end, rate;
    Query query;
    // Not used by the duration query, whose rows put 0 here.
    double input;
    double expected; // NaN: expect NaN
};

double run(const TaveloAnimation& a, Query query, double input) {
    switch (query) {
    case Query::frameForProgress: return a.frameTimeForProgress(input);
    case Query::progressClamped: return a.progressTimeForFrame(input, true);
    case Query::progressUnclamped: return a.progressTimeForFrame(input, false);
    case Query::frameForTime: return a.frameTimeForTime(input);
    case Query::timeForFrame: return a.timeForFrame(input);
    case Query::duration: return a.duration();
    }
    // Reached when the value is none of the enumerators; NaN then fails any row that expects a
    // number.
    return nan;
}

TEST(AnimationTime, Conversions) {
    // With a start of 10, an end of 70 and a rate of 30, frame 40 lies (40 - 10) / 30 = 1 second
    // in, at progress 30 / 60 = 0.5. Unclamped progress may leave the range 0 to 1: frame -15 of 0
    // to 60 gives -0.25. At rate 0 the division shows through: 60 / 0 is infinity and 0 / 0 is
    // NaN, while time to frame multiplies and gives 0.
    const Conversion cases[] = {
        // Frames 0 to 60 at 30 frames per second.
        {0, 60, 30, Query::duration, 0, 2},
        {0, 60, 30, Query::frameForProgress, 0.5, 30},
        {0, 60, 30, Query::frameForTime, 1, 30},
        {0, 60, 30, Query::timeForFrame, 45, 1.5},
        {0, 60, 30, Query::progressClamped, 90, 1},
        {0, 60, 30, Query::progressUnclamped, 90, 1.5},
        {0, 60, 30, Query::progressClamped, -15, 0},
        {0, 60, 30, Query::progressUnclamped, -15, -0.25},
        // Not clamped: progress 2 lies beyond the end.
        {0, 60, 30, Query::frameForProgress, 2, 120},
        // A start frame that is not 0 shifts every conversion.
        {10, 70, 30, Query::frameForProgress, 0.5, 40},
        {10, 70, 30, Query::timeForFrame, 40, 1},
        {10, 70, 30, Query::frameForTime, 1, 40},
        {10, 70, 30, Query::progressClamped, 40, 0.5},
        // An empty range: every progress is 0, every progress maps to the start frame.
        {20, 20, 30, Query::progressClamped, 50, 0},
        {20, 20, 30, Query::progressUnclamped, 50, 0},
        {20, 20, 30, Query::progressUnclamped, -50, 0},
        {20, 20, 30, Query::frameForProgress, 0.7, 20},
        // A NaN frame comes back as NaN progress, clamped or not.
        {0, 60, 30, Query::progressClamped, nan, nan},
        {0, 60, 30, Query::progressUnclamped, nan, nan},
        // Frame rate 0: plain floating-point division, nothing reported.
        {0, 60, 0, Query::duration, 0, inf},
        {0, 60, 0, Query::timeForFrame, 30, inf},
        {0, 60, 0, Query::timeForFrame, 0, nan},
        {0, 60, 0, Query::frameForTime, 5, 0},
    };
    for (const Conversion& c : cases) {
        const auto a = animation(c.start, c.end, c.rate);
        const double result = run(*a, c.query, c.input);
        // Names the failing row, since all rows share the same two checks. The query prints as its
        // position in the enum, counted from 0.
        SCOPED_TRACE(::testing::Message() << "frames " << c.start << "-" << c.end << " at " << c.rate << ", query "
                                          << static_cast<int>(c.query) << ", input " << c.input);
        // NaN is not equal to itself, so it needs its own check. Infinity equals itself and passes
        // through the ordinary comparison.
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(result)) << result;
        else EXPECT_DOUBLE_EQ(result, c.expected);
    }
}

TEST(AnimationTime, Geometry) {
    const auto a = animation(0, 60, 30);
    // The size is the fixed 200 by 100 written by the helper, with the bounds starting at the
    // origin.
    EXPECT_EQ(a->bounds(), CGRect(0, 0, 200, 100));
    EXPECT_EQ(a->size(), (CGSize{200, 100}));
}

TEST(AnimationTime, MarkerQueries) {
    const auto a = animation(10, 70, 30,
                             R"([{"cm":"intro","tm":40,"dr":15},{"cm":"early","tm":-5,"dr":3},)"
                             R"({"cm":"late","tm":100,"dr":0}])");
    EXPECT_EQ(a->frameTimeForMarker("intro"), 40);
    // Marker durations are in frames: 15 comes back as it was written, not as half a second.
    EXPECT_EQ(a->durationFrameTimeForMarker("intro"), 15);
    // (40 - 10) / (70 - 10) = 0.5, so the start frame is taken off first.
    EXPECT_EQ(a->progressTimeForMarker("intro"), 0.5);
    // Before the start: progress clamps to 0 while the frame stays what it is.
    EXPECT_EQ(a->progressTimeForMarker("early"), 0);
    EXPECT_EQ(a->frameTimeForMarker("early"), -5);
    // Frame 100 would be at 90 / 60 = 1.5 and is clamped to 1.
    EXPECT_EQ(a->progressTimeForMarker("late"), 1);
    // Names are matched exactly.
    EXPECT_EQ(a->frameTimeForMarker("Intro"), std::nullopt);
    EXPECT_EQ(a->progressTimeForMarker("intro "), std::nullopt);
    EXPECT_EQ(a->durationFrameTimeForMarker("missing"), std::nullopt);
}

TEST(AnimationTime, NoMarkersAnswersNothing) {
    const auto a = animation(0, 60, 30);
    // The map itself is absent rather than empty, and the queries below must cope with that.
    ASSERT_FALSE(a->markerMap);
    EXPECT_EQ(a->progressTimeForMarker("intro"), std::nullopt);
    EXPECT_EQ(a->frameTimeForMarker("intro"), std::nullopt);
    EXPECT_EQ(a->durationFrameTimeForMarker("intro"), std::nullopt);
}

} // namespace
} // namespace tavelo
