#pragma once

#include "platform/coregraphics/CGPath.hpp"
#include "tavelo/core/BezierPath.hpp"

#include <vector>

namespace tavelo {

// The values of "path" animations. A trimmed shape animates a path that holds `pathMultiplier`
// copies of the shape's path (its trim fractions are divided by the multiplier); a multiplier
// of 1 or less is the path itself.
CGPathRef repeatedPath(CGPathRef path, int pathMultiplier);

// The path's CGPath, repeated.
CGPathRef cgPath(const BezierPath& path, int pathMultiplier);

// Each path converted and repeated, all in one path, in list order.
CGPathRef combinedCGPath(const std::vector<BezierPath>& paths, int pathMultiplier);

} // namespace tavelo
