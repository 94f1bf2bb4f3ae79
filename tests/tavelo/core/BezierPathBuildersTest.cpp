#include "tavelo/core/BezierPath.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tavelo {
namespace {

void expectNear(CGPoint actual, CGPoint expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

std::vector<CurveVertex> vertices(const BezierPath& path) {
    std::vector<CurveVertex> result;
    for (const PathElement& element : path.elements()) result.push_back(element.vertex);
    return result;
}

CGFloat distanceFrom(CGPoint p, CGPoint center) { return std::hypot(p.x - center.x, p.y - center.y); }

// Sums of the measured element lengths.
void expectMeasured(const BezierPath& path) {
    CGFloat sum = 0;
    for (std::size_t k = 1; k < path.elements().size(); ++k) {
        const CGFloat length = path.elements()[k - 1].vertex.curveLength(path.elements()[k].vertex, kCurveLengthSamples);
        EXPECT_EQ(path.elements()[k].length, length);
        sum += length;
    }
    EXPECT_NEAR(path.length(), sum, 1e-9);
}

TEST(Ellipse, VertexOrderAndDirection) {
    const BezierPath cw = BezierPath::ellipse({100, 50}, {0, 0}, PathDirection::clockwise);
    ASSERT_EQ(cw.elements().size(), 5u);
    EXPECT_TRUE(cw.closed());
    expectNear(cw.elements()[0].vertex.point, {0, -25});
    expectNear(cw.elements()[1].vertex.point, {50, 0});
    expectNear(cw.elements()[4].vertex.point, {0, -25});
    expectNear(cw.elements()[0].vertex.outTangent, {50 * 0.55228, -25});
    expectMeasured(cw);
    const BezierPath ccw = BezierPath::ellipse({100, 50}, {0, 0}, PathDirection::counterClockwise);
    expectNear(ccw.elements()[1].vertex.point, {-50, 0});
    EXPECT_EQ(BezierPath::ellipse({100, 50}, {0, 0}, PathDirection::userSetClockwise), cw);
}

TEST(Rectangle, SharpAndRoundedCorners) {
    const BezierPath sharp = BezierPath::rectangle({10, 20}, {40, 20}, 0, PathDirection::clockwise);
    ASSERT_EQ(sharp.elements().size(), 5u);
    EXPECT_TRUE(sharp.closed());
    for (const CurveVertex& v : vertices(sharp)) EXPECT_EQ(v, CurveVertex::sharp(v.point));
    EXPECT_EQ(sharp.elements().front().vertex.point, (CGPoint{30, 10}));
    EXPECT_EQ(sharp.elements().back().vertex.point, (CGPoint{30, 10}));
    EXPECT_EQ(sharp.length(), 120);

    // The radius never exceeds half of the shorter side.
    const BezierPath rounded = BezierPath::rectangle({0, 0}, {40, 20}, 1000, PathDirection::clockwise);
    ASSERT_EQ(rounded.elements().size(), 9u);
    EXPECT_EQ(rounded.elements()[0].vertex.point, (CGPoint{20, 0}));
    EXPECT_EQ(rounded.elements()[1].vertex, (CurveVertex{{20, 0}, {20, 0}, {20, 0.55228 * 10}}));
    EXPECT_EQ(rounded.elements()[2].vertex.point, (CGPoint{10, 10}));
    expectMeasured(rounded);
}

TEST(Rectangle, CounterClockwiseReversesAndSwapsTangents) {
    const BezierPath cw = BezierPath::rectangle({0, 0}, {40, 20}, 5, PathDirection::clockwise);
    const BezierPath ccw = BezierPath::rectangle({0, 0}, {40, 20}, 5, PathDirection::counterClockwise);
    const std::vector<CurveVertex> forward = vertices(cw);
    const std::vector<CurveVertex> backward = vertices(ccw);
    ASSERT_EQ(forward.size(), backward.size());
    for (std::size_t k = 0; k < forward.size(); ++k) {
        const CurveVertex& f = forward[forward.size() - 1 - k];
        EXPECT_EQ(backward[k], (CurveVertex{f.point, f.outTangent, f.inTangent}));
    }
    EXPECT_EQ(BezierPath::rectangle({0, 0}, {40, 20}, 5, PathDirection::userSetClockwise), cw);
}

TEST(Polygon, StartsAboveTheCentreAndClosesOnIt) {
    const CGPoint p{50, 50};
    const BezierPath path = BezierPath::polygon(p, 5, 10, 0, 0, PathDirection::clockwise);
    ASSERT_EQ(path.elements().size(), 6u);
    expectNear(path.elements().front().vertex.point, {50, 40});
    expectNear(path.elements().back().vertex.point, {50, 40});
    for (const CurveVertex& v : vertices(path)) EXPECT_EQ(v, CurveVertex::sharp(v.point));
    expectMeasured(path);

    // 4.5 points: five vertices after the first, the last one past the start angle.
    const BezierPath partial = BezierPath::polygon(p, 4.5, 10, 0, 0, PathDirection::clockwise);
    ASSERT_EQ(partial.elements().size(), 6u);
    const CGPoint last = partial.elements().back().vertex.point;
    EXPECT_GT(last.x, 50);
    EXPECT_NEAR(distanceFrom(last, p), 10, 1e-9);

    // Rounded: each vertex arrives through a tangent at a quarter of radius × roundedness.
    const BezierPath round = BezierPath::polygon(p, 4, 10, 100, 0, PathDirection::clockwise);
    const CurveVertex second = round.elements()[1].vertex;
    EXPECT_NEAR(distanceFrom(second.inTangent, second.point), 2.5, 1e-9);
    EXPECT_EQ(second.outTangent != second.point, true);
    EXPECT_EQ(round.elements().back().vertex.outTangent, round.elements().back().vertex.point);
}

TEST(Star, AlternatesRadiiAndStartsAtThePartialRadius) {
    const CGPoint p{0, 0};
    const BezierPath star = BezierPath::star(p, 20, 10, 0, 0, 5, 0, PathDirection::clockwise);
    ASSERT_EQ(star.elements().size(), 11u);
    for (std::size_t k = 0; k < 11; ++k) {
        EXPECT_NEAR(distanceFrom(star.elements()[k].vertex.point, p), k % 2 == 0 ? 20 : 10, 1e-9) << k;
    }
    expectNear(star.elements().front().vertex.point, {0, -20});
    expectNear(star.elements().back().vertex.point, {0, -20});
    expectMeasured(star);

    const BezierPath partial = BezierPath::star(p, 20, 10, 0, 0, 5.5, 0, PathDirection::clockwise);
    ASSERT_EQ(partial.elements().size(), 13u);
    EXPECT_NEAR(distanceFrom(partial.elements().front().vertex.point, p), 15, 1e-9);
    EXPECT_NEAR(distanceFrom(partial.elements().back().vertex.point, p), 15, 1e-9);

    const BezierPath rounded = BezierPath::star(p, 20, 10, 50, 50, 5, 0, PathDirection::clockwise);
    const CurveVertex outer = rounded.elements()[2].vertex;
    EXPECT_NEAR(distanceFrom(outer.inTangent, outer.point), 20 * 0.5 * 0.47829, 1e-9);
}

TEST(Polystar, DocumentPointCountsAreBounded) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double points;
        std::size_t polygon; // vertices
        std::size_t star;
    } cases[] = {
        {0, 1, 1},
        {nan, 1, 1},
        {-1, 1, 1},
        {-0.5, 1, 1},
        {-inf, 1, 1},
        {inf, 10'001, 20'001},
        {1e12, 10'001, 20'001},
        {10'000, 10'001, 20'001},
        {3, 4, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        const BezierPath polygon = BezierPath::polygon({0, 0}, c.points, 10, 0, 0, PathDirection::clockwise);
        EXPECT_EQ(polygon.elements().size(), c.polygon);
        EXPECT_TRUE(polygon.closed());
        const BezierPath star = BezierPath::star({0, 0}, 10, 5, 0, 0, c.points, 0, PathDirection::clockwise);
        EXPECT_EQ(star.elements().size(), c.star);
        for (const PathElement& e : star.elements()) ASSERT_FALSE(std::isnan(e.vertex.point.x));
    }
}

BezierPath closedSquare() {
    BezierPath path;
    for (CGPoint p : {CGPoint{0, 0}, CGPoint{10, 0}, CGPoint{10, 10}, CGPoint{0, 10}, CGPoint{0, 0}}) {
        path.addVertex(CurveVertex::sharp(p));
    }
    return path;
}

TEST(RoundCorners, ClosedSquareGetsTwoVerticesPerCorner) {
    const BezierPath rounded = closedSquare().roundCorners(2);
    ASSERT_EQ(rounded.elements().size(), 8u);
    EXPECT_TRUE(rounded.closed());
    // The corner at (10, 0) comes first; the first corner, (0, 0), last.
    EXPECT_EQ(rounded.elements()[0].vertex, (CurveVertex{{8, 0}, {8, 0}, {8 + -2 * -0.5519, 0}}));
    expectNear(rounded.elements()[1].vertex.point, {10, 2});
    expectNear(rounded.elements()[6].vertex.point, {0, 2});
    expectNear(rounded.elements()[7].vertex.point, {2, 0});
    expectMeasured(rounded);
}

TEST(RoundCorners, OpenPathsKeepTheirEndsAndSmoothPathsStay) {
    BezierPath polyline;
    polyline.addVertex(CurveVertex::sharp({0, 0}));
    polyline.addVertex(CurveVertex::sharp({10, 0}));
    polyline.addVertex(CurveVertex::sharp({10, 4}));
    const BezierPath rounded = polyline.roundCorners(3);
    ASSERT_EQ(rounded.elements().size(), 4u);
    EXPECT_FALSE(rounded.closed());
    EXPECT_EQ(rounded.elements()[0].vertex, CurveVertex::sharp({0, 0}));
    // The radius is cut to half of the short side on that side only.
    expectNear(rounded.elements()[1].vertex.point, {7, 0});
    expectNear(rounded.elements()[2].vertex.point, {10, 2});
    EXPECT_EQ(rounded.elements()[3].vertex, CurveVertex::sharp({10, 4}));

    const BezierPath smooth = BezierPath::ellipse({10, 10}, {0, 0}, PathDirection::clockwise);
    EXPECT_EQ(smooth.roundCorners(5), smooth);
    EXPECT_EQ(BezierPath().roundCorners(5), BezierPath());
    BezierPath single;
    single.addVertex(CurveVertex::sharp({1, 1}));
    EXPECT_EQ(single.roundCorners(5), single);
}

} // namespace
} // namespace tavelo
