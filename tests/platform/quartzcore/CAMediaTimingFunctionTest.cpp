#include "platform/quartzcore/CAMediaTimingFunction.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavelo {
namespace {

TEST(CAMediaTimingFunction, LinearIsExactAndEndsAreExact) {
    auto linear = CAMediaTimingFunction::named(kCAMediaTimingFunctionLinear);
    for (double x : {0.1, 1.0 / 3.0, 0.7, 0.123456789}) {
        EXPECT_EQ(linear->evaluate(x), x);
    }
    auto ease = CAMediaTimingFunction::named(kCAMediaTimingFunctionEaseInEaseOut);
    EXPECT_EQ(ease->evaluate(0), 0);
    EXPECT_EQ(ease->evaluate(1), 1);
    EXPECT_EQ(ease->evaluate(-5), 0);
    EXPECT_EQ(ease->evaluate(7), 1);
    EXPECT_EQ(ease->evaluate(std::nan("")), 0);
    EXPECT_EQ(CAMediaTimingFunction::named("bogus"), nullptr);
}

TEST(CAMediaTimingFunction, SolvesTheCurveForX) {
    // Symmetric ease (up to float control points): the middle maps to the middle, the curve
    // mirrors.
    CAMediaTimingFunction ease(0.42f, 0.0f, 0.58f, 1.0f);
    EXPECT_NEAR(ease.evaluate(0.5), 0.5, 1e-7);
    EXPECT_NEAR(ease.evaluate(0.2) + ease.evaluate(0.8), 1.0, 1e-7);
    // A point solved by hand: t = 0.5 gives x = 0.5 and y = 0.5 on (0.25, 0, 0.75, 1).
    CAMediaTimingFunction exact(0.25f, 0.0f, 0.75f, 1.0f);
    EXPECT_NEAR(exact.evaluate(0.5), 0.5, 1e-15);
    EXPECT_LT(ease.evaluate(0.2), 0.2);
    // Overshooting y is passed on.
    CAMediaTimingFunction back(0.3f, 1.6f, 0.7f, 1.6f);
    EXPECT_GT(back.evaluate(0.7), 1.0);
}

TEST(CAMediaTimingFunction, ControlPointsOutsideTheUnitRangeInX) {
    // x(t) folds back: the largest parameter that reaches x is used, continuously within a fold.
    const double x1 = 1.8f, y1 = 0.2f, x2 = -0.8f, y2 = 0.8f;
    CAMediaTimingFunction fold(1.8f, 0.2f, -0.8f, 0.8f);
    auto at = [](double p1, double p2, double t) {
        return 3 * (1 - t) * (1 - t) * t * p1 + 3 * (1 - t) * t * t * p2 + t * t * t;
    };
    for (double x : {0.3, 0.5, 0.7}) {
        // Walk down from t = 1 to the first parameter whose x crosses.
        double t = 1;
        while (at(x1, x2, t - 1e-6) > x) t -= 1e-6;
        EXPECT_NEAR(fold.evaluate(x), at(y1, y2, t), 1e-5) << x;
    }
    CAMediaTimingFunction huge(1e30f, 0.0f, -1e30f, 1.0f);
    EXPECT_TRUE(std::isfinite(huge.evaluate(0.5)));
}

TEST(CAMediaTimingFunction, NonFiniteControlPointsFallBackToLinear) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CAMediaTimingFunction f(nan, nan, std::numeric_limits<float>::infinity(), nan);
    EXPECT_TRUE(f.isLinear());
    EXPECT_EQ(f.evaluate(0.3), 0.3);
}

} // namespace
} // namespace tavelo
