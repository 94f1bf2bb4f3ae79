#include "platform/quartzcore/CAKeyframeAnimation.hpp"

#include "support/CubicReference.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tavelo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct KeyframeCase {
    std::string name;
    CACalculationMode mode;
    CAValueArray values;
    std::vector<double> keyTimes;
    double progress;
    CAValue expected;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const KeyframeCase& c, std::ostream* out) { *out << c.name; }

class CAKeyframeValues : public ::testing::TestWithParam<KeyframeCase> {};

TEST_P(CAKeyframeValues, ValueAtProgress) {
    const KeyframeCase& c = GetParam();
    CAKeyframeAnimation animation("opacity");
    animation.calculationMode = c.mode;
    animation.values = c.values;
    animation.keyTimes = c.keyTimes;
    const CAValue value = animation.valueAt(c.progress);
    const auto* got = value.get<double>();
    const auto* want = c.expected.get<double>();
    ASSERT_EQ(got == nullptr, want == nullptr);
    if (got) {
        EXPECT_NEAR(*got, *want, 1e-12);
    }
}

using M = CACalculationMode;

INSTANTIATE_TEST_SUITE_P(
    Cases, CAKeyframeValues,
    ::testing::Values(
        KeyframeCase{"LinearEven", M::linear, {0.0, 10.0, 30.0}, {}, 0.75, 20.0},
        KeyframeCase{"LinearKeyTimes", M::linear, {0.0, 10.0, 30.0}, {0, 0.8, 1}, 0.4, 5.0},
        KeyframeCase{"LinearBeforeFirstKey", M::linear, {1.0, 2.0}, {0.5, 1}, 0.2, 1.0},
        KeyframeCase{"LinearAfterLastKey", M::linear, {1.0, 2.0}, {0, 0.5}, 0.9, 2.0},
        KeyframeCase{"LinearAtKey", M::linear, {1.0, 2.0, 3.0}, {0, 0.5, 1}, 0.5, 2.0},
        KeyframeCase{"LinearEnd", M::linear, {1.0, 2.0, 3.0}, {0, 0.5, 1}, 1.0, 3.0},
        // Equal key times: the later keyframe wins.
        KeyframeCase{"ZeroLengthSegment", M::linear, {1.0, 2.0, 3.0, 4.0}, {0, 0.5, 0.5, 1}, 0.5, 3.0},
        // Not ascending: the last key at or below u starts the segment.
        KeyframeCase{"NotAscending", M::linear, {0.0, 10.0, 20.0, 30.0}, {0, 0.8, 0.5, 1}, 0.6, 22.0},
        KeyframeCase{"NaNKeySkipped", M::linear, {0.0, 10.0, 20.0}, {0, kNaN, 1}, 0.5, 10.0},
        KeyframeCase{"AllNaNGivesFirst", M::linear, {4.0, 5.0}, {kNaN, kNaN}, 0.5, 4.0},
        KeyframeCase{"MoreValuesThanKeys", M::linear, {0.0, 10.0, 99.0}, {0, 1}, 0.5, 5.0},
        KeyframeCase{"MoreKeysThanValues", M::linear, {0.0, 10.0}, {0, 0.5, 1}, 0.75, 10.0},
        KeyframeCase{"NoValues", M::linear, {}, {0, 1}, 0.5, CAValue()},
        KeyframeCase{"OneValue", M::linear, {7.0}, {}, 0.5, 7.0},
        KeyframeCase{"DiscreteEven", M::discrete, {1.0, 2.0, 3.0}, {}, 0.5, 2.0},
        KeyframeCase{"DiscreteHoldsUntilNextKey", M::discrete, {1.0, 2.0}, {0, 0.5, 1}, 0.49, 1.0},
        KeyframeCase{"DiscreteAtKey", M::discrete, {1.0, 2.0}, {0, 0.5, 1}, 0.5, 2.0},
        KeyframeCase{"DiscreteEnd", M::discrete, {1.0, 2.0}, {0, 0.5, 1}, 1.0, 2.0},
        KeyframeCase{"CubicPlaysLinear", M::cubic, {0.0, 10.0}, {}, 0.3, 3.0},
        KeyframeCase{"PacedPlaysLinear", M::paced, {0.0, 10.0}, {}, 0.3, 3.0}),
    [](const auto& info) { return info.param.name; });

TEST(CAKeyframeAnimation, SegmentTimingFunctions) {
    CAKeyframeAnimation animation("opacity");
    animation.values = {0.0, 10.0, 20.0};
    animation.timingFunctions = {CAMediaTimingFunction::make(0.5f, 0.0f, 1.0f, 0.5f), nullptr};
    const double eased = std::get<double>(animation.valueAt(0.25).storage);
    EXPECT_LT(eased, 5.0);
    EXPECT_NEAR(std::get<double>(animation.valueAt(0.75).storage), 15.0, 1e-12);
    // Discrete mode ignores them.
    animation.calculationMode = CACalculationMode::discrete;
    EXPECT_EQ(animation.valueAt(0.4), CAValue(10.0));
}

CGPathRef motionPath() {
    auto path = CGMutablePath::make();
    path->move({0, 0});
    path->addLine({10, 0});
    path->addCurve({10, 10}, {20, 0}, {20, 10});
    path->closeSubpath();
    return path->copy();
}

TEST(CAKeyframeAnimation, PathPointsAreTheKeyframesAndCloseIsIgnored) {
    CAKeyframeAnimation animation("transform.translation");
    animation.setPath(motionPath());
    // Three points, evenly spaced: the close would have sent the end back to (0, 0).
    EXPECT_EQ(animation.valueAt(0), CAValue(CGPoint{0, 0}));
    EXPECT_EQ(animation.valueAt(0.25), CAValue(CGPoint{5, 0}));
    EXPECT_EQ(animation.valueAt(1), CAValue(CGPoint{10, 10}));
    // Halfway through the cubic's time is halfway along it, which on this symmetric curve is
    // its parameter 0.5.
    const CGPoint half = *animation.valueAt(0.75).get<CGPoint>();
    EXPECT_NEAR(half.x, 17.5, 1e-9);
    EXPECT_NEAR(half.y, 5, 1e-9);
}

struct MotionCase {
    const char* name;
    test::Cubic curve;
    std::vector<double> keyTimes;
    std::shared_ptr<const CAMediaTimingFunction> timing;
    double progress;
    // The point expected at the fraction `fraction` of the curve's length, or on the straight
    // line between its ends when `straight`.
    double fraction;
    bool straight;
};

// Curves are travelled by length, not by their parameter: at each progress the point is the
// fraction of the curve's length that the eased progress says.
TEST(CAKeyframeAnimation, CurvesAreTravelledByLength) {
    // A curve bent up then across, and tangents on the line at a sixth of the span, as exported.
    const test::Cubic bent{{30, 170}, {30, 20}, {160, 40}, {170, 40}};
    const test::Cubic onTheLine{{30, 100}, {30 + 140.0 / 6, 100}, {170 - 140.0 / 6, 100}, {170, 100}};
    const test::Cubic almostOnTheLine{{30, 100}, {50, 100.0002}, {150, 99.9998}, {170, 100}};
    const auto easeInOut = CAMediaTimingFunction::make(0.42f, 0.0f, 0.58f, 1.0f);
    const auto overshoot = CAMediaTimingFunction::make(0.3f, -0.6f, 0.7f, 1.6f);
    const MotionCase cases[] = {
        {"a tenth of the time", bent, {}, nullptr, 0.1, 0.1, false},
        {"seven tenths", bent, {}, nullptr, 0.7, 0.7, false},
        {"eased", bent, {}, easeInOut, 0.3, easeInOut->evaluate(0.3), false},
        {"held at the start before it", bent, {}, overshoot, 0.05, 0, false},
        {"held at the end past it", bent, {}, overshoot, 0.95, 1, false},
        {"straight tangents", onTheLine, {}, nullptr, 0.1, 0.1, true},
        {"nearly straight tangents", almostOnTheLine, {}, easeInOut, 0.8, easeInOut->evaluate(0.8), true},
        {"straight past the end", onTheLine, {}, overshoot, 0.95, overshoot->evaluate(0.95), true},
    };
    for (const MotionCase& c : cases) {
        auto path = CGMutablePath::make();
        path->move(c.curve.p0);
        path->addCurve(c.curve.p3, c.curve.p1, c.curve.p2);
        path->closeSubpath();
        CAKeyframeAnimation animation("transform.translation");
        animation.setPath(path->copy());
        animation.timingFunctions = {c.timing};
        const CGPoint got = *animation.valueAt(c.progress).get<CGPoint>();
        const CGPoint want =
            c.straight ? CGPoint{c.curve.p0.x + (c.curve.p3.x - c.curve.p0.x) * c.fraction,
                                 c.curve.p0.y + (c.curve.p3.y - c.curve.p0.y) * c.fraction}
                       : c.curve.at(c.curve.parameterAtLength(c.fraction * c.curve.lengthTo(1)));
        // The curve is measured in 32 chords: a fifth of a point at most on these.
        EXPECT_NEAR(got.x, want.x, 0.2) << c.name;
        EXPECT_NEAR(got.y, want.y, 0.2) << c.name;
    }
}

// A keyframe whose key time is NaN is skipped: the curve after it is travelled from the keyframe
// before, by that curve's own length.
TEST(CAKeyframeAnimation, ACurveAfterASkippedKeyframeIsMeasuredFromWhereItStarts) {
    CAKeyframeAnimation animation("transform.translation");
    animation.setPath(motionPath());
    animation.keyTimes = {0, kNaN, 1};
    const test::Cubic curve{{0, 0}, {20, 0}, {20, 10}, {10, 10}};
    const CGPoint want = curve.at(curve.parameterAtLength(0.3 * curve.lengthTo(1)));
    const CGPoint got = *animation.valueAt(0.3).get<CGPoint>();
    EXPECT_NEAR(got.x, want.x, 0.05);
    EXPECT_NEAR(got.y, want.y, 0.05);
}

TEST(CAKeyframeAnimation, PathKeyTimesNeedNotSpanTheUnitRange) {
    CAKeyframeAnimation animation("transform.translation");
    animation.setPath(motionPath());
    animation.keyTimes = {0.25, 0.5, 0.75};
    EXPECT_EQ(animation.valueAt(0.1), CAValue(CGPoint{0, 0}));
    EXPECT_EQ(animation.valueAt(0.375), CAValue(CGPoint{5, 0}));
    EXPECT_EQ(animation.valueAt(0.9), CAValue(CGPoint{10, 10}));
    animation.calculationMode = CACalculationMode::discrete;
    EXPECT_EQ(animation.valueAt(0.6), CAValue(CGPoint{10, 0}));
}

TEST(CAKeyframeAnimation, EmptyPathGivesNoValue) {
    CAKeyframeAnimation animation("transform.translation");
    animation.setPath(CGMutablePath::make()->copy());
    EXPECT_TRUE(animation.valueAt(0.5).isNil());
}

TEST(CAKeyframeAnimation, CalculationModeNames) {
    for (auto mode : {M::linear, M::discrete, M::paced, M::cubic, M::cubicPaced}) {
        EXPECT_EQ(calculationModeFromRaw(raw(mode)), mode);
    }
    EXPECT_EQ(calculationModeFromRaw("smooth"), std::nullopt);
}

} // namespace
} // namespace tavelo
