/*
 * Evaluates an animation in two steps, first mapping the parent's time to an eased progress and
 * then letting the subclass's applySample write the result onto the presentation layer; without a
 * timing sample it writes nothing.
 */
#include "platform/quartzcore/CAAnimation.hpp"

#include "platform/quartzcore/CALayer.hpp"

namespace tavelo {

void CAAnimationDelegate::animationDidStart(const std::shared_ptr<CAAnimation>&) {}

void CAAnimationDelegate::animationDidStop(const std::shared_ptr<CAAnimation>&, bool) {}

// The life flags are not copied, so a copy of a finished animation starts fresh; the delegate is
// shared, not cloned.
CAAnimation::CAAnimation(const CAAnimation& other)
    : CAMediaTiming(other),
      timingFunction(other.timingFunction), removedOnCompletion(other.removedOnCompletion),
      delegate(other.delegate) {}

void CAAnimation::apply(double parentTime, CALayer& presentation) const {
    const auto sample = sampleTiming(*this, parentTime);
    if (!sample) {
        return;
    }
    const double progress = timingFunction ? timingFunction->evaluate(sample->progress)
                                           : sample->progress;
    applySample(*sample, progress, presentation);
}

void CAPropertyAnimation::write(CAValue value, CALayer& presentation) const {
    if (additive) {
        value = CAValueAdd(presentation.value(keyPath), value);
    }
    presentation.setValue(std::move(value), keyPath);
}

} // namespace tavelo
