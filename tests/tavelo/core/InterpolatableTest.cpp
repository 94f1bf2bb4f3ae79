#include "tavelo/core/Interpolatable.hpp"

#include "support/CubicReference.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tavelo {
namespace {

TEST(Interpolatable, LinearTypesExtrapolate) {
    EXPECT_EQ(interpolate(2.0, 4.0, 0.5), 3.0);
    EXPECT_EQ(interpolate(2.0, 4.0, 1.5), 5.0);
    EXPECT_EQ(interpolate(2.0f, 4.0f, -0.5), 1.0f);
    EXPECT_EQ(interpolate(TaveloVector1D(0), TaveloVector1D(10), 0.25), TaveloVector1D(2.5));
    EXPECT_EQ(interpolate(TaveloColor(0, 0, 0, 1), TaveloColor(1, 1, 1, 0), 0.25), TaveloColor(0.25, 0.25, 0.25, 0.75));
    EXPECT_EQ(interpolate(CGSize{0, 10}, CGSize{10, 20}, 0.5), (CGSize{5, 15}));
    // Rectangles interpolate their standardised sizes.
    EXPECT_EQ(interpolate(CGRect(0, 0, -10, 10), CGRect(10, 10, 20, 30), 0.5), CGRect(5, 5, 15, 20));
    EXPECT_EQ(interpolate(CurveVertex::sharp({0, 0}), CurveVertex({2, 2}, {0, 4}, {4, 0}), 0.5),
              CurveVertex({1, 1}, {0, 2}, {2, 0}));
    // Tangents do not reach the types that do not travel.
    EXPECT_EQ(_interpolate(TaveloVector1D(0), TaveloVector1D(10), 0.5, CGPoint{0, 50}, CGPoint{0, 50}), TaveloVector1D(5));
}

TEST(Interpolatable, HoldSwitchesAtOne) {
    const Hold<int> a{1}, b{2};
    EXPECT_EQ(interpolate(a, b, 0.999), a);
    EXPECT_EQ(interpolate(a, b, 1.0), b);
    EXPECT_EQ(interpolate(a, b, 1.5), b);
    EXPECT_EQ(interpolate(a, b, std::numeric_limits<double>::quiet_NaN()), b);
}

TEST(Interpolatable, ArraysPairByIndexAndReportCountMismatches) {
    std::vector<std::string> messages;
    const std::shared_ptr<TaveloLogger> previous = TaveloLogger::shared();
    TaveloLogger::setShared(TaveloLogger::make(
        [&](TaveloLogger::ConditionProducer condition, TaveloLogger::MessageProducer message, std::string_view file,
            unsigned line) {
            if (!condition()) messages.push_back(message() + "|" + std::string(file) + ":" + std::to_string(line));
        },
        [](auto, auto, auto) {}, [](auto, auto, auto) {}, [](auto) {}));
    EXPECT_EQ(interpolate(std::vector<double>{1, 2, 3}, std::vector<double>{3, 4}, 0.5), (std::vector<double>{2, 3}));
    EXPECT_EQ(interpolate(std::vector<double>{1}, std::vector<double>{3}, 0.5), std::vector<double>{2});
    TaveloLogger::setShared(previous);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "When interpolating Arrays, both array sound have the same element count.|Interpolatable:250");
}

TEST(Interpolatable, OptionalsNeedBothSides) {
    EXPECT_EQ(interpolate(std::optional<double>(1), std::optional<double>(3), 0.5), 2.0);
    EXPECT_EQ(interpolate(std::optional<double>(), std::optional<double>(3), 0.5), std::nullopt);
    EXPECT_EQ(interpolate(std::optional<double>(1), std::optional<double>(), 0.5), std::nullopt);
}

TEST(Interpolatable, PathsInterpolateUpToTheShorterAndOpen) {
    BezierPath four, five;
    for (int k = 0; k < 4; ++k) four.addVertex(CurveVertex::sharp({k * 10.0, 0}));
    for (int k = 0; k < 5; ++k) five.addVertex(CurveVertex::sharp({k * 10.0, 10}));
    four.setClosed(true);
    five.setClosed(true);
    const BezierPath mid = interpolate(four, five, 0.5);
    ASSERT_EQ(mid.elements().size(), 4u);
    EXPECT_FALSE(mid.closed());
    EXPECT_EQ(mid.elements()[2].vertex.point, (CGPoint{20, 5}));
    EXPECT_EQ(mid.length(), 30);
}

TEST(SpatialInterpolation, PointsFollowTheirTangents) {
    const CGPoint a{0, 0}, b{100, 0};
    // Either tangent missing: a straight line.
    EXPECT_EQ(interpolate(a, b, 0.25, CGPoint{0, 50}, std::nullopt), (CGPoint{25, 0}));
    EXPECT_EQ(interpolate(a, b, 0.25), (CGPoint{25, 0}));
    // Zero tangents put the control points on the ends: flat, exactly linear, extrapolating.
    EXPECT_EQ(interpolate(a, b, 0.25, CGPoint{0, 0}, CGPoint{0, 0}), (CGPoint{25, 0}));
    EXPECT_EQ(interpolate(a, b, 1.5, CGPoint{0, 0}, CGPoint{0, 0}), (CGPoint{150, 0}));

    const CGPoint out{0, 50}, in{0, 50};
    EXPECT_EQ(interpolate(a, b, 0.0, out, in), a);
    EXPECT_EQ(interpolate(a, b, 1.0, out, in), b);
    EXPECT_EQ(interpolate(a, b, -0.5, out, in), a);
    const CGPoint beyond = interpolate(a, b, 1.5, out, in);
    EXPECT_NEAR(beyond.x, 100, 1e-9);
    EXPECT_NEAR(beyond.y, 0, 1e-9);
    // The middle of a symmetric arch is its top.
    const CGPoint middle = interpolate(a, b, 0.5, out, in);
    EXPECT_NEAR(middle.x, 50, 1.0);
    EXPECT_NEAR(middle.y, 37.5, 1.0);
}

TEST(SpatialInterpolation, VectorsKeepZLinear) {
    const TaveloVector3D v = _interpolate(TaveloVector3D(0, 0, 0), TaveloVector3D(10, 10, 10), 0.5, CGPoint{0, 10},
                                          CGPoint{0, 10});
    EXPECT_EQ(v.z, 5);
    EXPECT_FALSE(v.x == 5 && v.y == 5);
    EXPECT_EQ(interpolate(TaveloVector3D(0, 0, 0), TaveloVector3D(10, 10, 10), 0.5), TaveloVector3D(5, 5, 5));
    EXPECT_EQ(interpolate(TaveloVector2D(0, 0), TaveloVector2D(10, 20), 0.5), TaveloVector2D(5, 10));
}

// An asymmetric motion path: the out-tangent leaves up and to the right, the in-tangent arrives
// from below, and they differ in length. Points travel it by arc length.
TEST(SpatialInterpolation, AsymmetricPathsAreFollowedByArcLength) {
    const CGPoint from{0, 0}, to{100, 50}, out{60, -40}, in{-10, 30};
    const test::Cubic curve{from, {60, -40}, {90, 80}, to};
    const CGFloat length = curve.lengthTo(1);
    for (const CGFloat amount : {0.1, 0.3, 0.5, 0.75, 0.95}) {
        SCOPED_TRACE(amount);
        const CGPoint p = interpolate(from, to, amount, out, in);
        EXPECT_LT(curve.distanceTo(p), 1e-6);
        // The search stops within a point of the length it looks for.
        const CGPoint expected = curve.at(curve.parameterAtLength(amount * length));
        EXPECT_LT(std::hypot(p.x - expected.x, p.y - expected.y), 1.5) << p.x << ", " << p.y;
    }
}

// A curve that returns to its start: with one chord both samples are the same point, and the
// refinement has no span to divide by. With the usual table, the middle by length is the far end
// of the loop (the loop is symmetric about the diagonal).
TEST(SpatialInterpolation, CoincidingSamplesNeverDivideByZero) {
    const CGPoint start{0, 0}, c1{100, 0}, c2{0, 100};
    const CGPoint p = spatialInterpolation(start, start, c1, c2, 0.5, 3, 1, 1.0);
    EXPECT_EQ(p, start);
    const CGPoint middle = spatialInterpolation(start, start, c1, c2, 0.5, 3, 20, 1.0);
    EXPECT_NEAR(middle.x, 37.5, 1e-9);
    EXPECT_NEAR(middle.y, 37.5, 1e-9);
}

} // namespace
} // namespace tavelo
