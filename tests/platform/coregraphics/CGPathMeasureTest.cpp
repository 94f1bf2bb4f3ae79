#include "platform/coregraphics/CGPathMeasure.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tavelo {
namespace {

// An open L (lengths 10 and 10), then a closed 10 × 10 square (length 40).
CGPathRef sample() {
    CGMutablePath path;
    path.move({0, 0});
    path.addLine({10, 0});
    path.addLine({10, 10});
    path.addRect(CGRect(20, 0, 10, 10));
    return path.copy();
}

TEST(CGPathMeasureTest, LengthCountsEverySubpathAndClosingLine) {
    EXPECT_DOUBLE_EQ(CGPathMeasure(*sample()).length(), 60);
    const CGPathRef circle = CGPath::makeEllipse(CGRect(0, 0, 20, 20));
    EXPECT_NEAR(CGPathMeasure(*circle).length(), 2 * M_PI * 10, 0.05);
    EXPECT_EQ(CGPathMeasure(CGPath()).length(), 0);
}

// Points by arc length run across subpaths and closing lines, and hold at the ends.
TEST(CGPathMeasureTest, PointsAtLengths) {
    const CGPathMeasure measure(*sample());
    struct Case {
        const char* name;
        CGFloat distance;
        CGPoint expected;
    };
    const Case cases[] = {
        {"start", 0, {0, 0}},
        {"on the first line", 4, {4, 0}},
        {"on the second line", 15, {10, 5}},
        {"the next subpath's start", 20, {20, 0}},
        {"on the closing line", 55, {20, 5}},
        {"the end", 60, {20, 0}},
        {"before the start", -3, {0, 0}},
        {"past the end", 75, {20, 0}},
        {"NaN", std::numeric_limits<CGFloat>::quiet_NaN(), {0, 0}},
    };
    for (const Case& c : cases) {
        const CGPoint p = measure.point(c.distance);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.name;
    }
    // Half way round a circle is opposite its start.
    const CGPathMeasure round(*CGPath::makeEllipse(CGRect(0, 0, 20, 20)));
    const CGPoint opposite = round.point(round.length() / 2);
    EXPECT_NEAR(opposite.x, 0, 0.05);
    EXPECT_NEAR(opposite.y, 10, 0.05);
    EXPECT_EQ(CGPathMeasure(CGPath()).point(1), (CGPoint{0, 0}));
}

TEST(CGPathMeasureTest, TrimmingCutsAcrossSubpaths) {
    const CGPathMeasure measure(*sample());
    const CGPathRef part = measure.trimmed(15, 30);
    ASSERT_NE(part, nullptr);
    const auto& e = part->elements();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].points[0], (CGPoint{10, 5}));
    EXPECT_EQ(e[1].points[0], (CGPoint{10, 10}));
    EXPECT_EQ(e[2].points[0], (CGPoint{20, 0}));
    EXPECT_EQ(e[3].points[0], (CGPoint{30, 0}));
    // The whole closed square stays closed, so its first corner is joined.
    const CGPathRef whole = measure.trimmed(20, 60);
    EXPECT_EQ(whole->elements().back().type, CGPathElementType::closeSubpath);
    // Curves are split where the length says: half a circle ends opposite its start.
    const CGPathRef circle = CGPath::makeEllipse(CGRect(0, 0, 20, 20));
    const CGPathMeasure round(*circle);
    const CGPathRef half = round.trimmed(0, round.length() / 2);
    const CGPoint end = half->currentPoint();
    EXPECT_NEAR(end.x, 0, 0.05);
    EXPECT_NEAR(end.y, 10, 0.05);
}

TEST(CGPathMeasureTest, DashesRestartAtEverySubpath) {
    const CGPathMeasure measure(*sample());
    const std::vector<CGFloat> pattern{4};
    const CGPathRef dashes = measure.dashed(2, pattern, 0, 60); // odd count: 4 on, 4 off
    ASSERT_NE(dashes, nullptr);
    std::vector<CGPoint> starts;
    for (const CGPathElement& e : dashes->elements())
        if (e.type == CGPathElementType::moveToPoint) starts.push_back(e.points[0]);
    ASSERT_GE(starts.size(), 4u);
    EXPECT_EQ(starts[0], (CGPoint{0, 0}));  // the phase eats 2 of the first dash
    EXPECT_EQ(starts[1], (CGPoint{6, 0}));
    EXPECT_EQ(starts[3], (CGPoint{20, 0})); // the square starts its own pattern
}

TEST(CGPathMeasureTest, UnusableOrUnboundedPatternsGiveNoDashes) {
    const CGPathMeasure measure(*sample());
    const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    for (const std::vector<CGFloat>& bad :
         std::vector<std::vector<CGFloat>>{{}, {0, 0}, {1, -1}, {nan}, {1e-9, 1e-9}, {1e308, 1e308}, {1e308}}) {
        EXPECT_EQ(measure.dashed(0, bad, 0, 60), nullptr) << bad.size();
    }
    const std::vector<CGFloat> fine{1, 1};
    EXPECT_EQ(measure.dashed(nan, fine, 0, 60), nullptr);
    EXPECT_NE(measure.dashed(-3, fine, 0, 60), nullptr);
    const std::vector<CGFloat> endless{1e308, 1e308}; // each finite, the period infinite
    EXPECT_EQ(measure.dashed(-1, endless, 0, 60), nullptr);
}

} // namespace
} // namespace tavelo
