/*
 * Checks how keyframes become a Core Animation keyframe animation. Frames turn into fractions of
 * the timeline, timing tangents into timing functions, and values into a list or, for a whole
 * translation, into one path that is followed. For value lists a completion step then extends the
 * arrays in place to reach key times 0 and 1, and checks that their lengths fit the calculation
 * mode. Failures of those checks are logged and not thrown, so the tests read them from a log
 * capture. Comparisons are exact, which is why expected fractions are rounded to float first.
 */
#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"

#include "AnimationFixtures.hpp"
#include "support/LogCapture.hpp"
#include "tavelo/coreanimation/animations/PathValue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tavelo {
namespace {

using Mode = CompatibilityTracker::Mode;
using V1 = TaveloVector1D;

// The tangents set here are the timing ones; the two spatial ones stay empty. The in tangent
// shapes the segment arriving at a keyframe, the out tangent the one leaving it.
Keyframe<V1> keyframe(double value, CGFloat time, bool hold = false, std::optional<TaveloVector2D> in = {},
                      std::optional<TaveloVector2D> out = {}) {
    return Keyframe<V1>(V1(value), time, hold, in, out, std::nullopt, std::nullopt);
}

// Maps to a number and not to a point, which the test of a mismatched position path relies on.
const auto scalar = [](const V1& value) -> CGFloat { return value.value; };

// The default key path is not a translation, so the result carries a list of values instead of a
// path.
std::shared_ptr<CAKeyframeAnimation> animate(const std::vector<Keyframe<V1>>& keyframes,
                                             const LayerAnimationContext& context,
                                             const std::string& keyPath = "shadowRadius") {
    return makeKeyframeAnimation<V1, CGFloat>(keyPath, std::span<const Keyframe<V1>>(keyframes), scalar, std::nullopt,
                                              context);
}

// Reads each value as a number without checking, so it suits only animations of scalars.
std::vector<double> numbers(const CAValueArray& values) {
    std::vector<double> result;
    for (const CAValue& value : values) result.push_back(*value.number());
    return result;
}

// Key times are rounded to float and widened again. The double 1.0 / 3 would not equal the
// expected 0.33333334..., so expectations take the same detour.
double f32(double value) { return static_cast<double>(static_cast<float>(value)); }

// Frames 0 to 30, so a key time is simply the frame divided by 30. Built on first use and shared
// by reference afterwards.
const LayerAnimationContext& context30() {
    static const auto context = test::makeContext(test::makeAnimation(0, 30, 30));
    return context;
}

TEST(KeyframeAnimationTest, KeyTimesAreFloatFractionsOfTheTimeline) {
    EXPECT_EQ(keyTime(keyframe(0, 10), context30()), 0.333333343267440796);
    EXPECT_EQ(keyTime(keyframe(0, 20), context30()), 0.666666686534881592);
    // Frames outside the timeline are not clamped: -10 / 30 stays negative.
    EXPECT_EQ(keyTime(keyframe(0, -10), context30()), f32(-1.0 / 3));
    // 29.9999997 / 30 is about 0.99999999, closer to 1 than to the next smaller float, so it
    // becomes exactly 1 and counts as the end.
    EXPECT_EQ(keyTime(keyframe(0, 29.9999997), context30()), 1);
    // With speed 0 the timeline is one frame longer: frame 30 lies at 30 / 31 and no longer at 1.
    const auto paused = test::makeContext(test::makeAnimation(0, 30, 30), Mode::track, 0);
    EXPECT_EQ(keyTime(keyframe(0, 30), paused), 0.967741906642913818);
}

// A first key time other than 0 gets a 0 in front with the first value repeated, and a last one
// other than 1 gets a 1 behind. Frames 10 and 20 thus give 0, 1/3, 2/3, 1 with values 1, 1, 2, 2.
// Held keyframes use discrete mode, where each value fills the interval after its key time, so the
// closing 1 needs no value and the list is 1, 1, 2.
TEST(KeyframeAnimationTest, CompletionTable) {
    struct Case {
        const char* name;
        std::vector<Keyframe<V1>> keyframes;
        // At 0 a keyframe on the last frame falls short of 1, so one more key time is appended.
        float speed;
        CACalculationMode mode;
        std::vector<double> keyTimes;
        std::vector<double> values;
        // One for each gap between neighbouring key times, so in every row one fewer than the key
        // times, held or not.
        std::size_t timingFunctions;
    };
    const double third = f32(1.0 / 3), twoThirds = f32(2.0 / 3);
    const Case cases[] = {
        {"inside the timeline",
         {keyframe(1, 10), keyframe(2, 20)},
         1,
         CACalculationMode::linear,
         {0, third, twoThirds, 1},
         {1, 1, 2, 2},
         3},
        {"inside the timeline, held",
         {keyframe(1, 10, true), keyframe(2, 20)},
         1,
         CACalculationMode::discrete,
         {0, third, twoThirds, 1},
         {1, 1, 2},
         3},
        {"at both ends", {keyframe(1, 0), keyframe(2, 30)}, 1, CACalculationMode::linear, {0, 1}, {1, 2}, 1},
        {"at both ends, speed 0",
         {keyframe(1, 0), keyframe(2, 30)},
         0,
         CACalculationMode::linear,
         {0, f32(30.0 / 31), 1},
         {1, 2, 2},
         2},
        {"rounded to the end",
         {keyframe(1, 0), keyframe(2, 29.9999997)},
         1,
         CACalculationMode::linear,
         {0, 1},
         {1, 2},
         1},
        {"one keyframe", {keyframe(7, 15)}, 1, CACalculationMode::linear, {0, 0.5, 1}, {7, 7, 7}, 2},
        // Not clamped: key time 0 goes in front of a negative one.
        {"before the start",
         {keyframe(1, -10), keyframe(2, 30)},
         1,
         CACalculationMode::linear,
         {0, f32(-1.0 / 3), 1},
         {1, 1, 2},
         2},
        // Not clamped either: key time 1 goes after one above 1.
        {"after the end",
         {keyframe(1, 0), keyframe(2, 40)},
         1,
         CACalculationMode::linear,
         {0, f32(4.0 / 3), 1},
         {1, 2, 2},
         2},
        // Only the first keyframe decides the mode.
        {"a held keyframe after the first",
         {keyframe(1, 0), keyframe(2, 15, true), keyframe(3, 30)},
         1,
         CACalculationMode::linear,
         {0, 0.5, 1},
         {1, 2, 3},
         2},
    };
    for (const Case& c : cases) {
        const auto context = test::makeContext(test::makeAnimation(0, 30, 30), Mode::track, c.speed);
        const auto animation = animate(c.keyframes, context);
        EXPECT_EQ(animation->keyPath, "shadowRadius") << c.name;
        EXPECT_EQ(animation->calculationMode, c.mode) << c.name;
        EXPECT_EQ(animation->keyTimes, c.keyTimes) << c.name;
        EXPECT_EQ(numbers(animation->values), c.values) << c.name;
        EXPECT_EQ(animation->timingFunctions.size(), c.timingFunctions) << c.name;
        EXPECT_FALSE(animation->path()) << c.name;
    }
}

// Each pair of neighbours gives one curve, from the out tangent of the earlier and the in tangent
// of the later keyframe. The first pair combines (0.2, 0.9) with (0.7, 0.1). The second pair has
// neither tangent and is linear, and the last keyframe's out tangent is unused because nothing
// follows it.
TEST(KeyframeAnimationTest, TimingFunctionsFromTheTangents) {
    const std::vector<Keyframe<V1>> keyframes = {keyframe(1, 10, false, {}, TaveloVector2D(0.2, 0.9)),
                                                 keyframe(2, 20, false, TaveloVector2D(0.7, 0.1)),
                                                 keyframe(3, 25, false, {}, TaveloVector2D(1.5, -2))};
    const auto functions = keyframeTimingFunctions(std::span<const Keyframe<V1>>(keyframes));
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(*functions[0], CAMediaTimingFunction(0.2f, 0.9f, 0.7f, 0.1f));
    EXPECT_EQ(*functions[1], CAMediaTimingFunction(0, 0, 1, 1));

    // Frames 10, 20 and 25 gain key times at both ends, which makes four gaps. The added gaps are
    // linear, and the tangent curve moves from index 0 to index 1.
    const auto animation = animate(keyframes, context30());
    ASSERT_EQ(animation->timingFunctions.size(), 4u);
    EXPECT_TRUE(animation->timingFunctions[0]->isLinear());
    EXPECT_EQ(*animation->timingFunctions[1], CAMediaTimingFunction(0.2f, 0.9f, 0.7f, 0.1f));
    EXPECT_TRUE(animation->timingFunctions[3]->isLinear());
}

TEST(KeyframeAnimationTest, CompletionChecksAndOtherModes) {
    testing::LogCapture log;
    const auto context = test::makeContext(test::makeAnimation(0, 30, 30));
    CAValueArray values{CAValue(1.0), CAValue(2.0)};
    std::vector<double> keyTimes{0.25, 0.75};
    TimingFunctions functions{CAMediaTimingFunction::make(0, 0, 1, 1)};
    // An unexpected mode is reported, yet the arrays are still completed at both ends, as in
    // linear mode.
    completeKeyframeArrays(values, keyTimes, functions, CACalculationMode::paced, context);
    EXPECT_EQ(keyTimes, (std::vector<double>{0, 0.25, 0.75, 1}));
    EXPECT_EQ(values.size(), 4u);
    EXPECT_EQ(functions.size(), 3u);
    EXPECT_EQ(log.failures, std::vector<std::string>{"Unexpected keyframe calculation mode paced"});

    // Captured messages accumulate, so the list is cleared before each further call.
    log.failures.clear();
    CAValueArray mismatched{CAValue(1.0), CAValue(2.0)};
    // These times already start at 0 and end at 1, so in linear mode nothing is added and the
    // counts are compared as given: 2 values against 3 times, and 0 functions against the 1
    // needed.
    std::vector<double> threeTimes{0, 0.5, 1};
    TimingFunctions none;
    completeKeyframeArrays(mismatched, threeTimes, none, CACalculationMode::linear, context);
    EXPECT_EQ(log.failures,
              (std::vector<std::string>{"`values.count` must exactly equal `keyTimes.count`",
                                        "`timingFunctions.count` must exactly equal `values.count - 1`"}));
    log.failures.clear();
    // Discrete mode has its own rule, one key time more than there are values, and gives no
    // message about timing functions.
    completeKeyframeArrays(mismatched, threeTimes, none, CACalculationMode::discrete, context);
    EXPECT_EQ(log.failures, std::vector<std::string>{"`keyTimes.count` must exactly equal `values.count + 1`"});
}

std::vector<CGPathElement> elements(const CGPathRef& path) { return path->elements(); }

// An element has three point slots. A move or a line uses the first and leaves the others at zero,
// while a curve puts its end point last, after both control points.
CGPathElement move(CGPoint p) { return {CGPathElementType::moveToPoint, {p, CGPoint{}, CGPoint{}}}; }
CGPathElement line(CGPoint p) { return {CGPathElementType::addLineToPoint, {p, CGPoint{}, CGPoint{}}}; }
CGPathElement curve(CGPoint c1, CGPoint c2, CGPoint end) { return {CGPathElementType::addCurveToPoint, {c1, c2, end}}; }
const CGPathElement close{CGPathElementType::closeSubpath, {}};

using V3 = TaveloVector3D;

// Unlike in keyframe(), the tangents here are the spatial ones, which bend the path and do not
// affect the timing.
Keyframe<V3> point(double x, double y, CGFloat time, std::optional<V3> in = {}, std::optional<V3> out = {}) {
    return Keyframe<V3>(V3(x, y, 0), time, false, std::nullopt, std::nullopt, in, out);
}

CGPathRef positionPathOf(const std::vector<Keyframe<V3>>& keyframes) {
    return positionPath<V3, CGPoint>(
        std::span<const Keyframe<V3>>(keyframes), [](const V3& v) { return v.pointValue(); }, context30());
}

// A segment is a curve only when the earlier keyframe has an out tangent, the later one has an in
// tangent, and at least one of them is not zero in x or y. Otherwise it is a line. A path with at
// least one keyframe ends with a close element, and an empty list gives no elements.
TEST(PositionPathTest, LinesAndCurvesByTheSpatialTangents) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(elements(positionPathOf({point(1, 2, 0)})), (std::vector<CGPathElement>{move({1, 2}), close}));
    EXPECT_EQ(elements(positionPathOf({})), std::vector<CGPathElement>{});
    EXPECT_EQ(elements(positionPathOf({point(0, 0, 0, {}, V3(10, 0, 0)), point(5, 5, 10)})),
              (std::vector<CGPathElement>{move({0, 0}), line({5, 5}), close}));
    EXPECT_EQ(elements(positionPathOf({point(0, 0, 0), point(5, 5, 10, V3(3, 3, 0))})),
              (std::vector<CGPathElement>{move({0, 0}), line({5, 5}), close}));
    // Both tangents exist but differ from zero only in z, which a flat path ignores; -0.0 counts
    // as zero.
    EXPECT_EQ(elements(positionPathOf({point(0, 0, 0, {}, V3(0, 0, 7)), point(5, 5, 10, V3(-0.0, 0, 3))})),
              (std::vector<CGPathElement>{move({0, 0}), line({5, 5}), close}));
    // One tangent that is not zero is enough. Tangents are offsets from their keyframe: (1, 1) +
    // (0, 0) and (5, 5) + (0, 5) give the control points (1, 1) and (5, 10).
    EXPECT_EQ(elements(positionPathOf({point(1, 1, 0, {}, V3(0, 0, 0)), point(5, 5, 10, V3(0, 5, 0))})),
              (std::vector<CGPathElement>{move({1, 1}), curve({1, 1}, {5, 10}, {5, 5}), close}));
    EXPECT_EQ(elements(positionPathOf({point(10, 10, 0, {}, V3(5, 0, 0)), point(20, 10, 10, V3(-5, 0, 0))})),
              (std::vector<CGPathElement>{move({10, 10}), curve({15, 10}, {15, 10}, {20, 10}), close}));
    // NaN does not compare equal to zero, so the segment is a curve. It does not equal itself
    // either, so only the count and the type are checked.
    const auto withNaN = elements(positionPathOf({point(0, 0, 0, {}, V3(nan, 0, 0)), point(5, 5, 10, V3(0, 0, 0))}));
    ASSERT_EQ(withNaN.size(), 3u);
    EXPECT_EQ(withNaN[1].type, CGPathElementType::addCurveToPoint);
}

// Each value that does not map to a point is logged and replaced by (0, 0), so the path keeps its
// full number of elements.
TEST(PositionPathTest, AMappingToAnotherTypeIsToldForEveryUse) {
    testing::LogCapture log;
    const auto context = test::makeContext(test::makeAnimation(0, 30, 30));
    const std::vector<Keyframe<V1>> keyframes = {keyframe(1, 0), keyframe(2, 10)};
    const auto path = positionPath<V1, CGFloat>(std::span<const Keyframe<V1>>(keyframes), scalar, context);
    EXPECT_EQ(elements(path), (std::vector<CGPathElement>{move({0, 0}), line({0, 0}), close}));
    EXPECT_EQ(log.failures,
              (std::vector<std::string>{"Cannot create point from keyframe with value TaveloVector1D(value: 1)",
                                        "Cannot create point from keyframe with value TaveloVector1D(value: 2)"}));
}

TEST(PositionPathTest, AFailingMappingEndsThePath) {
    const std::vector<Keyframe<V3>> keyframes = {point(0, 0, 0), point(5, 5, 10)};
    // Counts the mapping calls so that the first point succeeds and the second throws, which shows
    // that an exception leaves positionPath even when the path has been started.
    int calls = 0;
    const auto failing = [&](const V3& v) {
        if (++calls == 2) throw std::runtime_error("mapping");
        return v.pointValue();
    };
    EXPECT_THROW((positionPath<V3, CGPoint>(std::span<const Keyframe<V3>>(keyframes), failing, context30())),
                 std::runtime_error);
}

// With a path the key times stay at 1/3 and 2/3 and are not extended to 0 and 1. Two keyframes
// have one gap and so one timing function, and the value list stays empty because the path takes
// its place.
TEST(PositionPathTest, TranslationAnimatesAlongThePathWithRawKeyTimes) {
    const std::vector<Keyframe<V3>> keyframes = {point(0, 0, 10), point(5, 5, 20)};
    const auto animation = makeKeyframeAnimation<V3, CGPoint>(
        "transform.translation", std::span<const Keyframe<V3>>(keyframes), [](const V3& v) { return v.pointValue(); },
        std::nullopt, context30());
    ASSERT_TRUE(animation->path());
    EXPECT_EQ(elements(animation->path()), (std::vector<CGPathElement>{move({0, 0}), line({5, 5}), close}));
    EXPECT_EQ(animation->keyTimes, (std::vector<double>{f32(1.0 / 3), f32(2.0 / 3)}));
    EXPECT_EQ(animation->timingFunctions.size(), 1u);
    EXPECT_TRUE(animation->values.empty());

    // Only the whole key path takes a path.
    const auto x = makeKeyframeAnimation<V3, CGFloat>(
        "transform.translation.x", std::span<const Keyframe<V3>>(keyframes), [](const V3& v) { return v.x; },
        std::nullopt, context30());
    EXPECT_FALSE(x->path());
    // A single component goes through the value list and is completed: key times 0, 1/3, 2/3 and 1
    // need four values.
    EXPECT_EQ(x->values.size(), 4u);
}

// All three points of a vertex are the same, so the segment is a straight line and one pass is a
// move and a line. A multiplier of 0 acts like 1, 3 gives 3 x 2 = 6 elements, and two paths
// repeated twice give 2 x 2 x 2 = 8.
TEST(PathValueTest, RepeatedByThePathMultiplier) {
    BezierPath path;
    path.addVertex(CurveVertex(CGPoint{0, 0}, CGPoint{0, 0}, CGPoint{0, 0}));
    path.addVertex(CurveVertex(CGPoint{10, 0}, CGPoint{10, 0}, CGPoint{10, 0}));
    const auto once = cgPath(path, 1);
    EXPECT_EQ(elements(once), (std::vector<CGPathElement>{move({0, 0}), line({10, 0})}));
    EXPECT_EQ(elements(cgPath(path, 0)), elements(once));
    EXPECT_EQ(elements(cgPath(path, 3)).size(), 6u);
    const auto combined = combinedCGPath({path, path}, 2);
    EXPECT_EQ(elements(combined).size(), 8u);
}

} // namespace
} // namespace tavelo
