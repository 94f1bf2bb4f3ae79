/*
 * Fixes the conventions of the 4×4 transform functions: row vectors, the order in which steps
 * combine, the direction of rotations, and what happens for a zero axis, a singular matrix or NaN.
 * Most checks either push a point through a matrix with apply() or compare matrices element by
 * element; where exact results are part of the contract, they use == instead of a tolerance.
 */
#include "platform/quartzcore/CATransform3D.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <numbers>
#include <string>

namespace tavelo {
namespace {

constexpr double kPi = std::numbers::pi;

// A point as a row vector through the matrix, divided by w.
CGPoint apply(const CATransform3D& t, CGPoint p) {
    // The point lies at z = 0, so the third row plays no part.
    const double x = p.x * t.m11 + p.y * t.m21 + t.m41;
    const double y = p.x * t.m12 + p.y * t.m22 + t.m42;
    const double w = p.x * t.m14 + p.y * t.m24 + t.m44;
    return {x / w, y / w};
}

std::array<double, 16> elements(const CATransform3D& t) {
    return {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
            t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
}

// The default tolerance leaves room for a few rounding steps.
void expectNear(const CATransform3D& a, const CATransform3D& b, double tolerance = 1e-12) {
    const auto x = elements(a), y = elements(b);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(x[i], y[i], tolerance) << "element " << i;
}

struct OrderCase {
    std::string name;
    CATransform3D transform;
    CGPoint expected;  // where (1, 0) goes
};

TEST(CATransform3DTest, CompositionOrder) {
    const CATransform3D move = CATransform3DMakeTranslation(10, 0, 0);
    const CATransform3D twice = CATransform3DMakeScale(2, 2, 1);
    const CATransform3D quarter = CATransform3DMakeRotation(kPi / 2, 0, 0, 1);
    // Traced for (1, 0): scaling then moving gives 2, then 12; moving then scaling gives 11, then
    // 22. Translate, Scale and Rotate put their step before the existing transform, so Translate
    // on a scale also gives 22. In the last row the point moves to (−4, −5), is scaled to (−8,
    // −10) and lands at (92, 40).
    const OrderCase cases[] = {
        {"translation", move, {11, 0}},
        {"scale", twice, {2, 0}},
        {"rotation counter-clockwise", quarter, {0, 1}},
        {"concat: a then b", CATransform3DConcat(twice, move), {12, 0}},
        {"concat: b then a", CATransform3DConcat(move, twice), {22, 0}},
        {"Translate steps first", CATransform3DTranslate(twice, 10, 0, 0), {22, 0}},
        {"Scale steps first", CATransform3DScale(move, 2, 2, 1), {12, 0}},
        {"Rotate steps first", CATransform3DRotate(move, kPi / 2, 0, 0, 1), {10, 1}},
        {"rotate a rotation", CATransform3DRotate(quarter, kPi / 2, 0, 0, 1), {-1, 0}},
        {"translate then rotate", CATransform3DConcat(move, quarter), {0, 11}},
        // The layer-transform recipe: translate to the position, scale, then move by -anchor.
        {"position, scale, anchor",
         CATransform3DTranslate(CATransform3DScale(CATransform3DMakeTranslation(100, 50, 0), 2, 2, 1), -5, -5, 0),
         {92, 40}},
    };
    for (const OrderCase& c : cases) {
        const CGPoint p = apply(c.transform, {1, 0});
        EXPECT_NEAR(p.x, c.expected.x, 1e-12) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-12) << c.name;
    }
}

TEST(CATransform3DTest, RowVectorLayout) {
    const CATransform3D t = CATransform3DMakeTranslation(1, 2, 3);
    EXPECT_EQ(t.m41, 1);
    EXPECT_EQ(t.m42, 2);
    EXPECT_EQ(t.m43, 3);
    const CATransform3D r = CATransform3DMakeRotation(kPi / 2, 0, 0, 1);
    // The x axis turns to y, so its row has 1 in the second column, and y turns to −x.
    EXPECT_NEAR(r.m12, 1, 1e-15);
    EXPECT_NEAR(r.m21, -1, 1e-15);
    // About x: y goes to z.
    const CATransform3D rx = CATransform3DMakeRotation(kPi / 2, 1, 0, 0);
    EXPECT_NEAR(rx.m23, 1, 1e-15);
    // About y: z goes to x.
    const CATransform3D ry = CATransform3DMakeRotation(kPi / 2, 0, 1, 0);
    EXPECT_NEAR(ry.m31, 1, 1e-15);
}

TEST(CATransform3DTest, RotationAxisIsNormalisedAndZeroAxisIsIdentity) {
    expectNear(CATransform3DMakeRotation(0.7, 0, 0, 5), CATransform3DMakeRotation(0.7, 0, 0, 1));
    // A zero axis has no direction and cannot be normalised, so the result is the exact identity
    // and rotating by it leaves a transform unchanged.
    EXPECT_TRUE(CATransform3DIsIdentity(CATransform3DMakeRotation(1, 0, 0, 0)));
    const CATransform3D t = CATransform3DMakeScale(2, 3, 4);
    EXPECT_EQ(CATransform3DRotate(t, 1, 0, 0, 0), t);
}

TEST(CATransform3DTest, Invert) {
    CATransform3D t = CATransform3DRotate(CATransform3DMakeTranslation(3, 4, 5), 0.4, 1, 2, 3);
    t = CATransform3DScale(t, 2, -1, 0.5);
    // Set last, so the inverse has to handle the perspective column as well as rotation, mirroring
    // and scale.
    t.m34 = -1.0 / 500;
    expectNear(CATransform3DConcat(t, CATransform3DInvert(t)), CATransform3DIdentity);
    const CATransform3D singular = CATransform3DMakeScale(1, 0, 1);
    // A singular matrix comes back unchanged with no sign of failure, so a caller who needs a true
    // inverse has to check for that.
    EXPECT_EQ(CATransform3DInvert(singular), singular);
}

TEST(CATransform3DTest, EqualityAndIdentity) {
    EXPECT_TRUE(CATransform3DIsIdentity(CATransform3DIdentity));
    EXPECT_TRUE(CATransform3DIsIdentity(CATransform3DMakeTranslation(0, 0, 0)));
    // The comparison has no tolerance: even 1e-300 makes the transform differ from identity.
    EXPECT_FALSE(CATransform3DIsIdentity(CATransform3DMakeTranslation(0, 0, 1e-300)));
    CATransform3D nan = CATransform3DIdentity;
    nan.m11 = std::numeric_limits<double>::quiet_NaN();
    // Elements are compared as numbers, not bytes. NaN therefore differs from itself, while −0 and
    // 0 are equal.
    EXPECT_FALSE(CATransform3DEqualToTransform(nan, nan));
    EXPECT_EQ(CATransform3DMakeScale(-0.0, 1, 1), CATransform3DMakeScale(0.0, 1, 1));
}

TEST(CATransform3DTest, AffinePart) {
    const CGAffineTransform a = CGAffineTransform::translation(5, 6).rotated(0.5).scaledBy(2, 3);
    const CATransform3D t = CATransform3DMakeAffineTransform(a);
    EXPECT_TRUE(CATransform3DIsAffine(t));
    // The affine elements are carried over and back unchanged, so this holds exactly.
    EXPECT_EQ(CATransform3DGetAffineTransform(t), a);
    const CGPoint viaAffine = CGPoint{1, 2}.applying(a);
    const CGPoint via3D = apply(t, {1, 2});
    EXPECT_NEAR(viaAffine.x, via3D.x, 1e-12);
    EXPECT_NEAR(viaAffine.y, via3D.y, 1e-12);
    // A turn about x mixes y with z, which a 2D transform cannot express.
    EXPECT_FALSE(CATransform3DIsAffine(CATransform3DMakeRotation(0.5, 1, 0, 0)));
}

} // namespace
} // namespace tavelo
