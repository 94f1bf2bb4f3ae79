/*
 * Builds path values by appending whole copies to a new mutable path.
 */
#include "tavelo/coreanimation/animations/PathValue.hpp"

namespace tavelo {

CGPathRef repeatedPath(CGPathRef path, int pathMultiplier) {
    // Hands back the same path object without copying it.
    if (pathMultiplier <= 1) return path;
    const auto repeated = CGMutablePath::make();
    for (int i = 0; i < pathMultiplier; ++i) repeated->addPath(*path);
    return repeated;
}

CGPathRef cgPath(const BezierPath& path, int pathMultiplier) { return repeatedPath(path.cgPath(), pathMultiplier); }

CGPathRef combinedCGPath(const std::vector<BezierPath>& paths, int pathMultiplier) {
    const auto combined = CGMutablePath::make();
    // Copies of one path stay together: A and B with multiplier 2 give A, A, B, B.
    for (const BezierPath& path : paths) combined->addPath(*cgPath(path, pathMultiplier));
    return combined;
}

} // namespace tavelo
