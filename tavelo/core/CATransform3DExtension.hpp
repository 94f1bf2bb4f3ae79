#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/quartzcore/CATransform3D.hpp"

#include <optional>

namespace tavelo {

enum class RotationAxis { x = 0, y = 1, z = 2 };

// `transform` rotated by `degrees` about one axis.
CATransform3D rotated(const CATransform3D& transform, CGFloat degrees, RotationAxis axis) noexcept;

// A layer or group transform: translation to `position`, the rotations about x, y and z (degrees),
// the skew (only when both skew values are given), the scale (percent), then translation by the
// negated anchor.
CATransform3D makeTransform(CGPoint anchor, CGPoint position, CGSize scale, CGFloat rotationX,
                            CGFloat rotationY, CGFloat rotationZ, std::optional<CGFloat> skew,
                            std::optional<CGFloat> skewAxis) noexcept;

} // namespace tavelo
