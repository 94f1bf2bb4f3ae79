#include "tavelo/core/CATransform3DExtension.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavelo {
namespace {

CGPoint apply(const CATransform3D& t, CGPoint p) {
    return {p.x * t.m11 + p.y * t.m21 + t.m41, p.x * t.m12 + p.y * t.m22 + t.m42};
}

void expectNear(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(MakeTransform, NeutralValuesGiveTheIdentity) {
    EXPECT_TRUE(CATransform3DIsIdentity(makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, 0, std::nullopt, std::nullopt)));
}

TEST(MakeTransform, ScalesInPercentAroundTheAnchorThenMovesToThePosition) {
    const CATransform3D t = makeTransform({10, 10}, {100, 50}, {50, 200}, 0, 0, 0, std::nullopt, std::nullopt);
    expectNear(apply(t, {10, 10}), {100, 50});
    expectNear(apply(t, {12, 11}), {101, 52});
}

TEST(MakeTransform, RotatesInDegrees) {
    const CATransform3D t = makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, 90, std::nullopt, std::nullopt);
    expectNear(apply(t, {1, 0}), {0, 1});
    EXPECT_EQ(rotated(CATransform3DIdentity, 90, RotationAxis::z), t);
}

TEST(MakeTransform, SkewRunsOnlyWithBothValues) {
    const CATransform3D plain = makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, 0, std::nullopt, std::nullopt);
    EXPECT_EQ(makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, 0, 30.0, std::nullopt), plain);
    EXPECT_EQ(makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, 0, std::nullopt, 30.0), plain);
    // A skew of 45 degrees along the x axis shears y into x.
    const CATransform3D skewed = makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, 0, 45.0, 0.0);
    expectNear(apply(skewed, {0, 1}), {-1, 1});
    expectNear(apply(skewed, {1, 0}), {1, 0});
    // A skew of 0 with an axis present leaves the matrix as it was.
    const CATransform3D zero = makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, 0, 0.0, 30.0);
    expectNear(apply(zero, {3, 4}), {3, 4});
}

TEST(Rotated, UsesTheNamedAxis) {
    const CATransform3D x = rotated(CATransform3DIdentity, 90, RotationAxis::x);
    EXPECT_NEAR(x.m22, 0, 1e-12);
    EXPECT_NEAR(x.m23, 1, 1e-12);
    EXPECT_EQ(x.m11, 1);
    const CATransform3D y = rotated(CATransform3DIdentity, 90, RotationAxis::y);
    EXPECT_NEAR(y.m11, 0, 1e-12);
    EXPECT_NEAR(std::fabs(y.m13), 1, 1e-12);
    EXPECT_EQ(y.m22, 1);
}

} // namespace
} // namespace tavelo
