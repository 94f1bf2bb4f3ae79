#pragma once

#include "platform/quartzcore/CAAnimation.hpp"

namespace tavelo {

// From one value to another. A nil end takes the value beneath the animation (the model or
// an earlier animation) at the time it is evaluated.
class CABasicAnimation : public CAPropertyAnimation {
public:
    CAValue fromValue;
    CAValue toValue;

    static std::shared_ptr<CABasicAnimation> make(std::string keyPath = {});

    explicit CABasicAnimation(std::string keyPath = {}) : CAPropertyAnimation(std::move(keyPath)) {}
    CABasicAnimation(const CABasicAnimation&) = default;

    std::shared_ptr<CAAnimation> copy() const override;

protected:
    void applySample(const CATimingSample& sample, double progress,
                     CALayer& presentation) const override;
};

} // namespace tavelo
