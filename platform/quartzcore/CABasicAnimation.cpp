/*
 * Blends from one end value to the other at the eased progress and writes the result, after
 * filling a nil end from the presentation layer.
 */
#include "platform/quartzcore/CABasicAnimation.hpp"

#include "platform/quartzcore/CALayer.hpp"

namespace tavelo {

std::shared_ptr<CABasicAnimation> CABasicAnimation::make(std::string keyPath) {
    return std::make_shared<CABasicAnimation>(std::move(keyPath));
}

std::shared_ptr<CAAnimation> CABasicAnimation::copy() const {
    return std::make_shared<CABasicAnimation>(*this);
}

void CABasicAnimation::applySample(const CATimingSample&, double progress,
                                   CALayer& presentation) const {
    // An additive animation keeps its nil end, since write adds the layer's value afterwards and
    // filling it here would count that value twice.
    const CAValue& from = fromValue.isNil() && !additive ? presentation.value(keyPath) : fromValue;
    const CAValue& to = toValue.isNil() && !additive ? presentation.value(keyPath) : toValue;
    write(CAValueInterpolate(from, to, progress), presentation);
}

} // namespace tavelo
