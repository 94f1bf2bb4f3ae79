/*
 * Builds layer matrices by putting each new operation in front of the ones already collected.
 * Points therefore meet the operations in the reverse of the order in which makeTransform() adds
 * them: anchor, scale, skew, the rotations about z, y and x, and position last. Reordering the
 * calls changes the result. Angles come in as degrees and are converted here.
 */
#include "tavelo/core/CATransform3DExtension.hpp"

#include <cmath>
#include <numbers>

namespace tavelo {

namespace {
constexpr CGFloat radians(CGFloat degrees) noexcept { return degrees * std::numbers::pi / 180; }
} // namespace

CATransform3D rotated(const CATransform3D& transform, CGFloat degrees, RotationAxis axis) noexcept {
    switch (axis) {
    case RotationAxis::x: return CATransform3DRotate(transform, radians(degrees), 1, 0, 0);
    case RotationAxis::y: return CATransform3DRotate(transform, radians(degrees), 0, 1, 0);
    case RotationAxis::z: return CATransform3DRotate(transform, radians(degrees), 0, 0, 1);
    }
    // Reached only by a value outside the three enumerators.
    return transform;
}

CATransform3D makeTransform(CGPoint anchor, CGPoint position, CGSize scale, CGFloat rotationX,
                            CGFloat rotationY, CGFloat rotationZ, std::optional<CGFloat> skew,
                            std::optional<CGFloat> skewAxis) noexcept {
    CATransform3D transform = CATransform3DMakeTranslation(position.x, position.y, 0);
    transform = rotated(transform, rotationX, RotationAxis::x);
    transform = rotated(transform, rotationY, RotationAxis::y);
    transform = rotated(transform, rotationZ, RotationAxis::z);
    // Turns the point by -skewAxis, shears x by y, and turns it back. With skew 45 and axis 0, m21
    // is -1 and (0, 10) becomes (-10, 10). Concatenating on the left of transform applies the skew
    // before the rotations.
    if (skew && skewAxis) {
        const CGFloat theta = radians(*skewAxis);
        CATransform3D shear = CATransform3DIdentity;
        shear.m21 = std::tan(-radians(*skew));
        CATransform3D toAxis = CATransform3DIdentity;
        toAxis.m11 = std::cos(theta);
        toAxis.m12 = std::sin(theta);
        toAxis.m21 = -std::sin(theta);
        toAxis.m22 = std::cos(theta);
        CATransform3D fromAxis = CATransform3DIdentity;
        fromAxis.m11 = std::cos(theta);
        fromAxis.m12 = -std::sin(theta);
        fromAxis.m21 = std::sin(theta);
        fromAxis.m22 = std::cos(theta);
        transform = CATransform3DConcat(CATransform3DConcat(fromAxis, CATransform3DConcat(shear, toAxis)), transform);
    }
    transform = CATransform3DScale(transform, scale.width * 0.01, scale.height * 0.01, 1);
    return CATransform3DTranslate(transform, -anchor.x, -anchor.y, 0);
}

} // namespace tavelo
