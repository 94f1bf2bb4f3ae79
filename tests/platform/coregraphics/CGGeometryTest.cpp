/*
 * Pins the arithmetic of rectangles, points, sizes and affine transforms with small cases whose
 * answers can be worked by hand. Rectangle tests build a value, run one operation and compare
 * edges or the whole result; the null rectangle is followed through union, intersection, inset and
 * transformation. Transform tests push a point or size through a composed matrix, so the order of
 * the steps shows in the numbers. Exact comparison is used where the inputs stay exact in binary,
 * and a 1e-12 tolerance where sine and cosine enter.
 */
#include "platform/coregraphics/CGGeometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tavelo {
namespace {

TEST(CGRectTest, NegativeSizesAreStandardised) {
    const CGRect r{10, 20, -4, -6};
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.height(), 6);
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.minY(), 14);
    EXPECT_EQ(r.maxY(), 20);
    EXPECT_EQ(r.midX(), 8);
    EXPECT_EQ(r.midY(), 17);
    // Equality sees through the sign of the size: origin 10 with width -4 spans 6 to 10, the same
    // as origin 6 with width 4.
    EXPECT_EQ(r, (CGRect{6, 14, 4, 6}));
    EXPECT_TRUE(CGRectEqualToRect(r.standardized(), CGRect{6, 14, 4, 6}));
}

TEST(CGRectTest, NullRectangle) {
    EXPECT_TRUE(CGRect::null().isNull());
    EXPECT_TRUE(CGRect::null().isEmpty());
    EXPECT_FALSE(CGRect::zero().isNull());
    EXPECT_TRUE(CGRect::zero().isEmpty());
    EXPECT_EQ(CGRect::null(), CGRect::null());
    EXPECT_NE(CGRect::null(), CGRect::zero());
    EXPECT_TRUE(CGRect::null().applying(CGAffineTransform::scale(2, 2)).isNull());
}

TEST(CGRectTest, UnionIgnoresNull) {
    const CGRect a{0, 0, 10, 10};
    EXPECT_EQ(a.unionWith(CGRect::null()), a);
    EXPECT_EQ(CGRect::null().unionWith(a), a);
    // The second rectangle spans x 20 to 25 and y -5 to 0, so the union runs from (0, -5) to (25,
    // 10).
    EXPECT_EQ(a.unionWith(CGRect{20, -5, 5, 5}), (CGRect{0, -5, 25, 15}));
    EXPECT_TRUE(CGRect::null().unionWith(CGRect::null()).isNull());
}

TEST(CGRectTest, IntersectionOfDisjointRectanglesIsNull) {
    const CGRect a{0, 0, 10, 10};
    EXPECT_EQ(a.intersection(CGRect{5, 5, 10, 10}), (CGRect{5, 5, 5, 5}));
    EXPECT_TRUE(a.intersection(CGRect{11, 0, 2, 2}).isNull());
    // Sharing only the edge x = 10 does not count as intersecting.
    EXPECT_FALSE(a.intersects(CGRect{10, 0, 2, 2}));
}

TEST(CGRectTest, InsetBy) {
    const CGRect a{0, 0, 10, 20};
    EXPECT_EQ(a.insetBy(2, 3), (CGRect{2, 3, 6, 14}));
    // A negative inset grows the rectangle on every side.
    EXPECT_EQ(a.insetBy(-5, -5), (CGRect{-5, -5, 20, 30}));
    // Taking 6 from both sides of a width of 10 would leave -2, which gives null, not a flipped
    // rectangle.
    EXPECT_TRUE(a.insetBy(6, 0).isNull());
}

TEST(CGRectTest, IntegralContainsTheRectangle) {
    // Edges round outwards, not the size: x 0.5 to 1.7 becomes 0 to 2, y -0.5 to 1.5 becomes -1 to
    // 2.
    EXPECT_EQ((CGRect{0.5, -0.5, 1.2, 2.0}).integral(), (CGRect{0, -1, 2, 3}));
    EXPECT_EQ((CGRect{1, 2, 3, 4}).integral(), (CGRect{1, 2, 3, 4}));
}

TEST(CGRectTest, ApplyingGivesTheBoxOfTheCorners) {
    // A quarter turn maps (x, y) to (-y, x), so corner (2, 1) lands on (-1, 2).
    const CGRect r = CGRect{0, 0, 2, 1}.applying(CGAffineTransform::rotation(std::numbers::pi / 2));
    EXPECT_NEAR(r.minX(), -1, 1e-12);
    EXPECT_NEAR(r.maxX(), 0, 1e-12);
    EXPECT_NEAR(r.minY(), 0, 1e-12);
    EXPECT_NEAR(r.maxY(), 2, 1e-12);
}

TEST(CGAffineTransformTest, StepsApplyBeforeTheTransform) {
    // translatedBy puts the translation first: the scale then doubles it.
    const CGAffineTransform t = CGAffineTransform::scale(2, 2).translatedBy(1, 0);
    EXPECT_EQ((CGPoint{0, 0}).applying(t), (CGPoint{2, 0}));
    // concatenating applies the receiver first.
    const CGAffineTransform u = CGAffineTransform::scale(2, 2).concatenating(CGAffineTransform::translation(1, 0));
    EXPECT_EQ((CGPoint{0, 0}).applying(u), (CGPoint{1, 0}));
    const CGPoint p = CGPoint{1, 0}.applying(CGAffineTransformIdentity.rotated(std::numbers::pi / 2));
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
}

TEST(CGAffineTransformTest, Inverted) {
    const CGAffineTransform t = CGAffineTransform::translation(3, -2).scaledBy(2, 4).rotated(0.3);
    const CGPoint p = CGPoint{5, 7}.applying(t).applying(t.inverted());
    EXPECT_NEAR(p.x, 5, 1e-12);
    EXPECT_NEAR(p.y, 7, 1e-12);
    const CGAffineTransform singular = CGAffineTransform::scale(0, 1);
    // A zero determinant has no inverse, and the transform comes back unchanged.
    EXPECT_EQ(singular.inverted(), singular);
    EXPECT_TRUE(CGAffineTransformIdentity.isIdentity());
}

TEST(CGGeometryTest, SizeApplyingIgnoresTranslation) {
    EXPECT_EQ((CGSize{2, 3}).applying(CGAffineTransform::translation(10, 10).scaledBy(2, 2)), (CGSize{4, 6}));
}

} // namespace
} // namespace tavelo
