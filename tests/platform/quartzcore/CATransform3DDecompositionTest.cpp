/*
 * Checks that a 4×4 transform can be split into translation, scale, skew, rotation and
 * perspective, put back together, and blended part by part. The round trip test compares the
 * recomposed matrix with the input, a second test reads the parts directly, and the rest cover
 * inputs that cannot be split and interpolation between two transforms. Matrices act on row
 * vectors, so the first argument of a concatenation is applied first.
 */
#include "platform/quartzcore/CATransform3DDecomposition.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace tavelo {
namespace {

constexpr double kPi = std::numbers::pi;

// Lists the elements row by row, so index i stands for row i / 4 + 1 and column i % 4 + 1. The
// failure message in expectNear relies on this order.
std::array<double, 16> elements(const CATransform3D& t) {
    return {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
            t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
}

void expectNear(const CATransform3D& a, const CATransform3D& b, const std::string& name, double tolerance = 1e-9) {
    const auto x = elements(a), y = elements(b);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(x[i], y[i], tolerance) << name << ", element m" << i / 4 + 1 << i % 4 + 1;
}

// With row vectors m21 adds to x in proportion to y, so (0, 1) goes to (shear, 1).
CATransform3D skewed(double shear) {
    CATransform3D t = CATransform3DIdentity;
    t.m21 = shear;
    return t;
}

// Overwrites m34 on a copy. With identity otherwise, w becomes 1 + z × m34.
CATransform3D withPerspective(CATransform3D t, double m34) {
    t.m34 = m34;
    return t;
}

TEST(CATransform3DDecompositionTest, RoundTrip) {
    // Built like a layer's transform: move by −20, −10, scale, rotate, then move to 100, 50, since
    // each call adds a step before those already there.
    const CATransform3D layer = CATransform3DTranslate(
        CATransform3DScale(CATransform3DRotate(CATransform3DMakeTranslation(100, 50, 0), 0.6, 0, 0, 1), 2, 0.5, 1),
        -20, -10, 0);
    const struct {
        std::string name;
        CATransform3D transform;
    } cases[] = {
        {"identity", CATransform3DIdentity},
        {"translation", CATransform3DMakeTranslation(3, -4, 5)},
        {"scale", CATransform3DMakeScale(2, 3, 4)},
        {"mirrored x", CATransform3DMakeScale(-1, 1, 1)},
        {"rotation z", CATransform3DMakeRotation(kPi / 6, 0, 0, 1)},
        {"rotation about an oblique axis", CATransform3DMakeRotation(2.5, 1, 2, 3)},
        {"half turn about x", CATransform3DMakeRotation(kPi, 1, 0, 0)},
        {"half turn about y", CATransform3DMakeRotation(kPi, 0, 1, 0)},
        {"half turn about z", CATransform3DMakeRotation(kPi, 0, 0, 1)},
        {"layer transform", layer},
        {"skew", CATransform3DConcat(skewed(std::tan(0.4)), layer)},
        {"perspective", withPerspective(CATransform3DMakeRotation(0.5, 0, 1, 0), -1.0 / 500)},
        {"perspective after a layer transform", CATransform3DConcat(layer, withPerspective(CATransform3DIdentity, -0.002))},
        {"zero x scale", CATransform3DScale(CATransform3DMakeRotation(0.3, 0, 0, 1), 0, 1, 1)},
        {"zero scale", CATransform3DMakeScale(0, 0, 0)},
        {"zero x and y scale", CATransform3DMakeScale(0, 0, 1)},
        {"m44 not one", [] {
             CATransform3D t = CATransform3DMakeTranslation(4, 4, 4);
             t.m44 = 2;
             return t;
         }()},
    };
    for (const auto& c : cases) {
        const auto d = CATransform3DDecompose(c.transform);
        // Stops at the first case that fails to decompose, because the result is dereferenced
        // below. The zero scales must get through here too, although they leave the rotation
        // undetermined.
        ASSERT_TRUE(d) << c.name;
        // m44 is normalised away, so compare the projective class.
        CATransform3D expected = c.transform;
        if (c.transform.m44 != 1) {
            const auto e = elements(c.transform);
            // Dividing by m44 describes the same projection. In the case with m44 = 2, the
            // diagonal 1 becomes 0.5 and the translation 4 becomes 2.
            expected = {e[0] / e[15], e[1] / e[15], e[2] / e[15], e[3] / e[15], e[4] / e[15], e[5] / e[15],
                        e[6] / e[15], e[7] / e[15], e[8] / e[15], e[9] / e[15], e[10] / e[15], e[11] / e[15],
                        e[12] / e[15], e[13] / e[15], e[14] / e[15], 1};
        }
        expectNear(CATransform3DRecompose(*d), expected, c.name);
    }
}

TEST(CATransform3DDecompositionTest, Parts) {
    // Scale, then a quarter turn, then a move, in row-vector order.
    const CATransform3D t = CATransform3DConcat(
        CATransform3DConcat(CATransform3DMakeScale(2, 3, 1), CATransform3DMakeRotation(kPi / 2, 0, 0, 1)),
        CATransform3DMakeTranslation(7, 8, 9));
    const auto d = CATransform3DDecompose(t);
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->scale[0], 2, 1e-12);
    EXPECT_NEAR(d->scale[1], 3, 1e-12);
    EXPECT_NEAR(d->scale[2], 1, 1e-12);
    // The quaternion is stored as x, y, z, w and holds half the angle, so a quarter turn about z
    // gives sin and cos of π / 4 in the last two slots.
    EXPECT_NEAR(d->quaternion[2], std::sin(kPi / 4), 1e-12);
    EXPECT_NEAR(d->quaternion[3], std::cos(kPi / 4), 1e-12);
    // Compared exactly: the translation and the absent skew must come out without rounding, unlike
    // the scale and rotation.
    EXPECT_EQ(d->translation, (std::array<CGFloat, 3>{7, 8, 9}));
    EXPECT_EQ(d->skew, (std::array<CGFloat, 3>{0, 0, 0}));

    const auto shear = CATransform3DDecompose(skewed(0.5));
    ASSERT_TRUE(shear);
    // The first skew slot is the one between x and y.
    EXPECT_NEAR(shear->skew[0], 0.5, 1e-12);

    const auto p = CATransform3DDecompose(withPerspective(CATransform3DIdentity, -0.002));
    ASSERT_TRUE(p);
    // The third perspective slot matches m34 when the rest of the matrix is identity.
    EXPECT_NEAR(p->perspective[2], -0.002, 1e-15);
}

TEST(CATransform3DDecompositionTest, UndecomposableTransforms) {
    CATransform3D nan = CATransform3DIdentity;
    nan.m22 = std::numeric_limits<double>::quiet_NaN();
    CATransform3D noW = CATransform3DIdentity;
    // A zero m44 cannot be divided out, so there is no normal form to split.
    noW.m44 = 0;
    // A zero scale alone still decomposes, as the round trip cases show; together with a
    // perspective term it must be refused.
    const CATransform3D singularWithPerspective = withPerspective(CATransform3DMakeScale(0, 1, 1), 0.01);
    EXPECT_FALSE(CATransform3DDecompose(nan));
    EXPECT_FALSE(CATransform3DDecompose(noW));
    EXPECT_FALSE(CATransform3DDecompose(singularWithPerspective));
}

TEST(CATransform3DDecompositionTest, Interpolation) {
    const CATransform3D quarter = CATransform3DMakeRotation(kPi / 2, 0, 0, 1);
    // Shorter arc: 1.5π one way is π / 2 the other way, so halfway is −π / 4. Overshoot: progress
    // is not clamped, and 1 + 1.5 × (2 − 1) = 2.5. Rotation with scale: the scale goes from 1 to 3
    // and the turn from 0 to π, giving 2 and π / 2 halfway. Blending matrix elements instead would
    // take the diagonal from 1 to −3 and through zero at a progress of 0.25.
    const struct {
        std::string name;
        CATransform3D from, to;
        double progress;
        CATransform3D expected;
    } cases[] = {
        {"rotation halfway", CATransform3DIdentity, quarter, 0.5, CATransform3DMakeRotation(kPi / 4, 0, 0, 1)},
        {"shorter arc", CATransform3DIdentity, CATransform3DMakeRotation(1.5 * kPi, 0, 0, 1), 0.5,
         CATransform3DMakeRotation(-kPi / 4, 0, 0, 1)},
        {"scale up from zero", CATransform3DMakeScale(0, 0, 1), CATransform3DMakeScale(2, 2, 1), 0.25,
         CATransform3DMakeScale(0.5, 0.5, 1)},
        {"translation", CATransform3DMakeTranslation(0, 10, 0), CATransform3DMakeTranslation(10, 0, 0), 0.3,
         CATransform3DMakeTranslation(3, 7, 0)},
        {"overshoot", CATransform3DMakeScale(1, 1, 1), CATransform3DMakeScale(2, 2, 1), 1.5,
         CATransform3DMakeScale(2.5, 2.5, 1)},
        // Scale and rotation travel separately, never through a collapsed matrix.
        {"rotation with scale", CATransform3DMakeScale(1, 1, 1),
         CATransform3DConcat(CATransform3DMakeScale(3, 3, 1), CATransform3DMakeRotation(kPi, 0, 0, 1)), 0.5,
         CATransform3DConcat(CATransform3DMakeScale(2, 2, 1), CATransform3DMakeRotation(kPi / 2, 0, 0, 1))},
    };
    for (const auto& c : cases) expectNear(CATransform3DInterpolate(c.from, c.to, c.progress), c.expected, c.name);
}

TEST(CATransform3DDecompositionTest, InterpolationEndsAreExact) {
    const CATransform3D a = CATransform3DMakeRotation(0.1, 1, 1, 0);
    const CATransform3D b = CATransform3DMakeScale(3, 0.1, 2);
    // Compared with ==, not a tolerance: splitting and recomposing would round, so progress 0 and
    // 1 must return the ends themselves.
    EXPECT_EQ(CATransform3DInterpolate(a, b, 0), a);
    EXPECT_EQ(CATransform3DInterpolate(a, b, 1), b);
    // A basic animation from a value to itself holds that value without rounding.
    EXPECT_EQ(CATransform3DInterpolate(a, a, 0.37), a);
}

// When an end has no parts to blend, each element is interpolated alone: m44 goes from 0 to 1 and
// is 0.5 halfway, while m11 is 1 at both ends.
TEST(CATransform3DDecompositionTest, UndecomposableEndsInterpolateElementwise) {
    CATransform3D flat = CATransform3DIdentity;
    flat.m44 = 0;
    const CATransform3D t = CATransform3DInterpolate(flat, CATransform3DIdentity, 0.5);
    EXPECT_DOUBLE_EQ(t.m44, 0.5);
    EXPECT_DOUBLE_EQ(t.m11, 1);
}

} // namespace
} // namespace tavelo
