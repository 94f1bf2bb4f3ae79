#include "tavelo/core/CATransform3DExtension.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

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
    expectNear(apply(t, {0, 1}), {-1, 0});
}

constexpr CGFloat CATransform3D::*kEntries[] = {
    &CATransform3D::m11, &CATransform3D::m12, &CATransform3D::m13, &CATransform3D::m14,
    &CATransform3D::m21, &CATransform3D::m22, &CATransform3D::m23, &CATransform3D::m24,
    &CATransform3D::m31, &CATransform3D::m32, &CATransform3D::m33, &CATransform3D::m34,
    &CATransform3D::m41, &CATransform3D::m42, &CATransform3D::m43, &CATransform3D::m44,
};

// The 2-D part of a transform (the rest is the identity), row-vector order: a point (x, y) maps
// to (x m11 + y m21 + m41, x m12 + y m22 + m42).
struct Affine {
    CGFloat m11, m12, m21, m22, m41, m42;
};

// A skew of s degrees along the axis at a degrees: rotate by -a, shear x by tan(-s) y, rotate
// back by a. Worked out for the cases below, with c = cos a, n = sin a, t = tan(-s):
//   m11 = 1 - n c t, m12 = -n² t, m21 = c² t, m22 = 1 + n c t;
// then the scale before the skew, the rotation and the position after it.
TEST(MakeTransform, SkewAtAnAxisWithEverythingElse) {
    const CGFloat r3 = std::sqrt(3.0);
    const struct {
        const char* what;
        CGPoint anchor, position;
        CGSize scale;
        CGFloat rotationZ, skew, skewAxis;
        Affine expected;
    } cases[] = {
        // a = 30: c = r3/2, n = 1/2; s = 30: t = -1/r3; n c t = -1/4.
        {"skew 30 at 30", {0, 0}, {0, 0}, {100, 100}, 0, 30, 30, {1.25, 1 / (4 * r3), -r3 / 4, 0.75, 0, 0}},
        // a = 135: c = -1/r2, n = 1/r2; s = -30: t = 1/r3; n c t = -1/(2 r3), n² t = c² t = 1/(2 r3).
        {"skew -30 at 135", {0, 0}, {0, 0}, {100, 100}, 0, -30, 135,
         {1 + 1 / (2 * r3), -1 / (2 * r3), 1 / (2 * r3), 1 - 1 / (2 * r3), 0, 0}},
        // The first case scaled by (2, 0.5) first, rotated by 90 after (x, y) -> (-y, x), moved
        // by (100, 50), about the anchor (10, 20):
        //   rows (2.5, 1/(2 r3)) and (-r3/8, 0.375), rotated: (-1/(2 r3), 2.5) and (-0.375, -r3/8);
        //   translation (100, 50) - (10, 20) · rows = (107.5 + 5/r3, 25 + 5 r3/2).
        {"with anchor, scale, rotation and position", {10, 20}, {100, 50}, {200, 50}, 90, 30, 30,
         {-1 / (2 * r3), 2.5, -0.375, -r3 / 8, 107.5 + 5 / r3, 25 + 5 * r3 / 2}},
        // A skew of 45 along the y axis shears x into y.
        {"skew 45 at 90", {0, 0}, {0, 0}, {100, 100}, 0, 45, 90, {1, 1, 0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CATransform3D t =
            makeTransform(c.anchor, c.position, c.scale, 0, 0, c.rotationZ, c.skew, c.skewAxis);
        const Affine& e = c.expected;
        CATransform3D expected = CATransform3DIdentity;
        expected.m11 = e.m11, expected.m12 = e.m12, expected.m21 = e.m21, expected.m22 = e.m22;
        expected.m41 = e.m41, expected.m42 = e.m42;
        for (std::size_t i = 0; i < std::size(kEntries); ++i) {
            EXPECT_NEAR(t.*kEntries[i], expected.*kEntries[i], 1e-12) << "m" << i / 4 + 1 << i % 4 + 1;
        }
    }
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
