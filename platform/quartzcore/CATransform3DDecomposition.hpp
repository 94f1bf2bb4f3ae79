#pragma once

#include "platform/quartzcore/CATransform3D.hpp"

#include <array>
#include <optional>

namespace tavelo {

// A transform split into the steps that animations interpolate. In row-vector terms the
// transform is Scale · Skew · Rotation · Translation · Perspective: a point is scaled first, then
// sheared, rotated, moved, and last given its perspective terms.
struct CATransform3DDecomposition {
    std::array<CGFloat, 3> translation{0, 0, 0};
    std::array<CGFloat, 3> scale{1, 1, 1};
    // The shears xy, xz and yz: row 2 gains xy·row 1, row 3 gains xz·row 1 + yz·row 2.
    std::array<CGFloat, 3> skew{0, 0, 0};
    // A unit quaternion (x, y, z, w); (0, 0, sin(θ/2), cos(θ/2)) rotates by θ about z, like
    // CATransform3DMakeRotation(θ, 0, 0, 1).
    std::array<CGFloat, 4> quaternion{0, 0, 0, 1};
    // The fourth column (m14, m24, m34, m44) of the perspective step.
    std::array<CGFloat, 4> perspective{0, 0, 0, 1};
};

// Null when the transform cannot be split: non-finite elements, m44 = 0, or perspective terms over
// a singular matrix. Axes of zero scale (a layer scaled to 0) are split too: the rotation then
// completes the remaining axes, so that scaling up from 0 interpolates smoothly. A row that lies
// along the rows before it (a rank-deficient matrix not of that form) cannot be written as scale,
// skew and rotation: it is split with that row's scale 0 and does not recompose exactly.
std::optional<CATransform3DDecomposition> CATransform3DDecompose(const CATransform3D& t) noexcept;
CATransform3D CATransform3DRecompose(const CATransform3DDecomposition& d) noexcept;

// The transform at `progress` between two transforms, as layer animations interpolate them: the
// parts are interpolated linearly and the rotation by spherical interpolation along the shorter
// arc. Progress 0 and 1, and equal ends, give the ends exactly; progress outside [0, 1]
// extrapolates. When either end cannot be split, the matrices are interpolated element by element.
CATransform3D CATransform3DInterpolate(const CATransform3D& from, const CATransform3D& to, CGFloat progress) noexcept;

} // namespace tavelo
