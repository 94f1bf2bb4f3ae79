#include "platform/coregraphics/DevicePath.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace tavelo {
namespace {

std::size_t pointCount(const std::vector<Polyline>& lines) {
    std::size_t n = 0;
    for (const Polyline& line : lines) n += line.points.size();
    return n;
}

// A closed star of `points` curves around (32, 32) whose tangents reach `tangent` pixels out.
std::vector<DeviceElement> star(int points, double tangent) {
    std::vector<DeviceElement> path;
    auto at = [](int i, int n) {
        const double angle = 2 * M_PI * i / n;
        return CGPoint{32 + 24 * std::cos(angle), 32 + 24 * std::sin(angle)};
    };
    path.push_back({CGPathElementType::moveToPoint, {at(0, points)}});
    for (int i = 1; i <= points; ++i) {
        const CGPoint from = at(i - 1, points), to = at(i, points);
        path.push_back({CGPathElementType::addCurveToPoint,
                        {{from.x + tangent, from.y}, {to.x - tangent, to.y + tangent}, to}});
    }
    path.push_back({CGPathElementType::closeSubpath, {}});
    return path;
}

// However far its tangents reach and however many curves it has, a path flattens into at most
// kMaxPathPieces pieces, and one more a curve.
TEST(DevicePathTest, FlatteningOfOnePathIsBounded) {
    struct Case {
        const char* name;
        int points;
        double tangent;
    };
    const Case cases[] = {
        {"far tangents", 10'000, 1e300},
        {"many long curves", 10'000, 1e5},
        {"one far curve", 1, 1e300},
    };
    for (const Case& c : cases) {
        const std::vector<DeviceElement> path = star(c.points, c.tangent);
        const std::size_t pieces = pointCount(flattened(path, CGSize{64, 64})) - 1; // less the start
        EXPECT_LE(pieces, std::size_t(kMaxPathPieces) + std::size_t(c.points)) << c.name;
        EXPECT_GE(pieces, std::size_t(c.points)) << c.name; // every curve keeps a piece
    }
}

TEST(DevicePathTest, TangentsFarBeyondThePathAreClamped) {
    const std::vector<DeviceElement> clamped = clampedTangents(star(4, 1e300), CGSize{16, 16});
    // The end points' box is 48 wide, more than the bitmap: control points stay within
    // kMaxTangentReach times that beyond it.
    const double reach = kMaxTangentReach * 48;
    for (const DeviceElement& e : clamped) {
        if (e.type != CGPathElementType::addCurveToPoint) continue;
        for (int i = 0; i < 2; ++i) {
            EXPECT_LE(std::abs(e.points[i].x - 32), 24 + reach + 1e-9);
            EXPECT_LE(std::abs(e.points[i].y - 32), 24 + reach + 1e-9);
        }
    }
    EXPECT_EQ(clamped[2].points[2], star(4, 1e300)[2].points[2]); // end points stay
    // Tangents within reach, and the path's own flattening, are left as they are.
    const std::vector<DeviceElement> near = star(4, 30);
    const std::vector<DeviceElement> kept = clampedTangents(near, CGSize{64, 64});
    for (std::size_t i = 0; i < near.size(); ++i) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(kept[i].points[k], near[i].points[k]) << i;
    }
    EXPECT_EQ(pointCount(flattened(near, CGSize{64, 64})) - 1, std::size_t(flatteningPieces(near)));
}

} // namespace
} // namespace tavelo
