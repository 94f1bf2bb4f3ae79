/*
 * Reduces a repeater to a number of copies and, for one copy's index, to keyframe groups
 * multiplied ahead of time, so that a copy animates like any ordinary transform.
 */
#include "tavelo/coreanimation/layers/RepeaterTransform.hpp"

#include <cmath>
#include <memory>

namespace tavelo {
namespace {

KeyframeGroupPtr<TaveloVector1D> times(const KeyframeGroupPtr<TaveloVector1D>& group, double n) {
    return std::make_shared<const KeyframeGroup<TaveloVector1D>>(
        group->map([n](const TaveloVector1D& v) { return TaveloVector1D(v.value * n); }));
}

KeyframeGroupPtr<TaveloVector3D> times(const KeyframeGroupPtr<TaveloVector3D>& group, double n) {
    return std::make_shared<const KeyframeGroup<TaveloVector3D>>(
        group->map([n](const TaveloVector3D& v) { return TaveloVector3D(v.x * n, v.y * n, v.z * n); }));
}

} // namespace

std::size_t repeaterCopyCount(const Repeater& repeater) noexcept {
    if (!repeater.copies || repeater.copies->keyframes().empty()) return 0;
    const double count = std::trunc(repeater.copies->keyframes().front().value.value);
    // Written as a negation so that NaN, which fails every comparison, also gives 0; 2.9 has
    // become 2 by now, and 0.5 has become 0.
    if (!(count > 0)) return 0;
    return count < static_cast<double>(kMaxRepeaterCopies) ? static_cast<std::size_t>(count) : kMaxRepeaterCopies;
}

RepeaterTransform::RepeaterTransform(const Repeater& repeater, std::size_t index) {
    // Copy 0 stays unmoved and unrotated; with a position of x = 10, copy 3 sits at 30.
    const double n = static_cast<double>(index);
    anchorPoint = repeater.anchorPoint;
    position = times(repeater.position, n);
    rotationX = times(repeater.rotationX, n);
    rotationY = times(repeater.rotationY, n);
    rotationZ = times(repeater.rotationZ, n);
    scale = repeater.scale;
}

} // namespace tavelo
