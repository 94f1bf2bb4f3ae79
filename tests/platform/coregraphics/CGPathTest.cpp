/*
 * Checks how paths store their elements, compare, copy and measure themselves. Most tests draw
 * into a CGMutablePath or take a ready-made rectangle or ellipse, then read back the element list,
 * the current point or one of the two bounding boxes. Expected values depend on the stored order
 * of points: control points come first and the end point last, although the drawing calls take the
 * end point first.
 */
#include "platform/coregraphics/CGPath.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using Type = CGPathElementType;

TEST(CGPathTest, RectangleElements) {
    const CGPathRef path = CGPath::make(CGRect{1, 2, 3, 4});
    ASSERT_EQ(path->elements().size(), 5u);
    const Type types[] = {Type::moveToPoint, Type::addLineToPoint, Type::addLineToPoint, Type::addLineToPoint,
                          Type::closeSubpath};
    const CGPoint points[] = {{1, 2}, {4, 2}, {4, 6}, {1, 6}};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(path->elements()[i].type, types[i]) << i;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(path->elements()[i].points[0], points[i]) << i;
    // Closing moves the current point back to where the subpath began.
    EXPECT_EQ(path->currentPoint(), (CGPoint{1, 2}));
    // A rectangle given from its opposite corner with negative sizes yields the same elements in
    // the same order, because element-wise equality would notice a different starting corner.
    EXPECT_EQ(*path, *CGPath::make(CGRect{4, 6, -3, -4}));
}

TEST(CGPathTest, StructuralEquality) {
    CGMutablePath a;
    a.move({0, 0});
    a.addCurve({10, 0}, {2, 5}, {8, 5});
    CGMutablePath b = a;
    EXPECT_EQ(a, b);
    b.closeSubpath();
    EXPECT_NE(a, b);
    CGMutablePath c;
    c.move({0, 0});
    // Differs from a by a millionth in one control point: path equality has no tolerance.
    c.addCurve({10, 0}, {2, 5}, {8, 5.000001});
    EXPECT_NE(a, c);
    // An empty path is a value: equal to another empty path, not to no path.
    const CGPathRef empty = CGMutablePath().copy();
    EXPECT_TRUE(CGPathEqualToPath(empty, std::make_shared<const CGPath>()));
    EXPECT_FALSE(CGPathEqualToPath(empty, nullptr));
    EXPECT_TRUE(CGPathEqualToPath(nullptr, nullptr));
}

TEST(CGPathTest, CopiesAreSnapshots) {
    CGMutablePath path;
    path.move({1, 1});
    const CGPathRef snapshot = path.copy();
    path.addLine({2, 2});
    EXPECT_EQ(snapshot->elements().size(), 1u);
    EXPECT_EQ(path.elements().size(), 2u);
    // The mutable copy has its own elements, so drawing into it leaves the snapshot at one.
    const CGMutablePathRef again = snapshot->mutableCopy();
    again->addLine({3, 3});
    EXPECT_EQ(again->currentPoint(), (CGPoint{3, 3}));
    EXPECT_EQ(snapshot->elements().size(), 1u);
}

TEST(CGPathTest, DrawingWithoutCurrentPointIsIgnored) {
    CGMutablePath path;
    // No move has been made, so there is no point to draw from. Each call is dropped, not treated
    // as starting at the origin.
    path.addLine({1, 1});
    path.addCurve({1, 1}, {0, 0}, {0, 0});
    path.addQuadCurve({1, 1}, {0, 0});
    path.closeSubpath();
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(path.boundingBox().isNull());
    EXPECT_TRUE(path.pathBoundingBox().isNull());
    EXPECT_TRUE(CGPathIsEmpty(path.copy()));
    EXPECT_TRUE(CGPathIsEmpty(nullptr));
    EXPECT_TRUE(CGPathGetBoundingBox(nullptr).isNull());
    // A rectangle of zero size still contributes elements. Emptiness is about the element list,
    // not about the area.
    EXPECT_FALSE(CGPathIsEmpty(CGPath::make(CGRect::zero())));
}

TEST(CGPathTest, BoundingBoxIncludesControlPointsPathBoundingBoxDoesNot) {
    CGMutablePath path;
    path.move({0, 0});
    path.addCurve({10, 0}, {0, 10}, {10, 10});
    EXPECT_EQ(path.boundingBox(), (CGRect{0, 0, 10, 10}));
    EXPECT_EQ(CGPathGetBoundingBox(path.copy()), path.boundingBox());
    EXPECT_EQ(CGPathGetPathBoundingBox(path.copy()), path.pathBoundingBox());
    const CGRect tight = path.pathBoundingBox();
    EXPECT_DOUBLE_EQ(tight.maxY(), 7.5);  // B(1/2) = 3/4 of the control height
    EXPECT_DOUBLE_EQ(tight.width(), 10);

    CGMutablePath quad;
    quad.move({0, 0});
    quad.addQuadCurve({4, 0}, {2, -4});
    EXPECT_EQ(quad.boundingBox(), (CGRect{0, -4, 4, 4}));
    // The curve reaches its extreme at t = 1/2, where the control point has weight 1/2: -4 / 2 =
    // -2, half the depth of the box above.
    EXPECT_EQ(quad.pathBoundingBox(), (CGRect{0, -2, 4, 2}));
}

TEST(CGPathTest, EllipseStartsAtTheRightAndStaysInside) {
    const CGRect rect{0, 0, 20, 10};
    const CGPathRef ellipse = CGPath::makeEllipse(rect);
    // One move, four curves of a quarter each and the closing element.
    ASSERT_EQ(ellipse->elements().size(), 6u);
    EXPECT_EQ(ellipse->elements()[0].points[0], (CGPoint{20, 5}));
    // The first quarter ends at (10, 10), the middle of the maxY edge, which fixes the direction
    // of travel as well as the start.
    EXPECT_EQ(ellipse->elements()[1].points[2], (CGPoint{10, 10}));
    EXPECT_EQ(ellipse->elements()[5].type, Type::closeSubpath);
    const CGRect tight = ellipse->pathBoundingBox();
    EXPECT_NEAR(tight.minX(), 0, 1e-12);
    EXPECT_NEAR(tight.maxX(), 20, 1e-12);
    EXPECT_NEAR(tight.minY(), 0, 1e-12);
    EXPECT_NEAR(tight.maxY(), 10, 1e-12);
}

TEST(CGPathTest, AddPathAndCopyTransformPoints) {
    const CGAffineTransform shift = CGAffineTransform::translation(10, 20);
    CGMutablePath source;
    source.move({0, 0});
    source.addQuadCurve({2, 0}, {1, 1});
    source.closeSubpath();

    CGMutablePath target;
    target.addPath(source, shift);
    // Source and destination are the same list here, so adding must stop at the three elements
    // present at the start: 3 become 6.
    target.addPath(target);  // a path added to itself doubles
    ASSERT_EQ(target.elements().size(), 6u);
    // Both the control point (1, 1) and the end point (2, 0) are shifted by (10, 20).
    EXPECT_EQ(target.elements()[1].points[0], (CGPoint{11, 21}));
    EXPECT_EQ(target.elements()[1].points[1], (CGPoint{12, 20}));
    EXPECT_EQ(target.currentPoint(), (CGPoint{10, 20}));

    const CGPathRef moved = source.copy(shift);
    ASSERT_TRUE(moved);
    // The height of 1 comes from the control point, as boundingBox does not follow the curve
    // itself.
    EXPECT_EQ(moved->boundingBox(), (CGRect{10, 20, 2, 1}));
    EXPECT_EQ(*source.copy(CGAffineTransformIdentity), source);
}

} // namespace
} // namespace tavelo
