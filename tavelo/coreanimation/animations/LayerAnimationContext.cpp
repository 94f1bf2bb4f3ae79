/*
 * Converts frames of a layer's local time into seconds or fractions on the root timeline, and
 * derives the contexts that are handed to deeper layers. Both conversions pass the frame through
 * simpleTimeRemapping first, then subtract the document's start frame and divide. The deriving
 * methods change only a copy, so several children can start from the same context.
 */
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"

#include <cmath>

namespace tavelo {
double LayerAnimationContext::coveredEndFrame() const noexcept {
    // For frames 0 to 60 at 30 frames per second this gives a duration of 2 seconds, and 61/30
    // when paused. Frame 60 then lies at 60/61, inside the duration and not on its end.
    return animation->endFrame + (isPaused(timingConfiguration) ? 1.0 : 0.0);
}

double LayerAnimationContext::animationDuration() const noexcept {
    return finiteQuotient(coveredEndFrame() - animation->startFrame, animation->framerate);
}

void LayerAnimationContext::checkSimpleTimeRemapping() const {
    if (mustUseComplexTimeRemapping) reportCompatibilityIssue(CompatibilityMessage::complexTimeRemapping);
}

double LayerAnimationContext::time(CGFloat frame) const {
    checkSimpleTimeRemapping();
    return finiteQuotient(simpleTimeRemapping(frame) - animation->startFrame, animation->framerate);
}

double LayerAnimationContext::progressTime(CGFloat frame) const {
    checkSimpleTimeRemapping();
    // The duration multiplied back by the frame rate, in this order, as the key times of the
    // platform's animations are fractions of that duration.
    const double frameCount =
        finiteQuotient(coveredEndFrame() - animation->startFrame, animation->framerate) * animation->framerate;
    return finiteQuotient(simpleTimeRemapping(frame) - animation->startFrame, frameCount);
}

LayerAnimationContext LayerAnimationContext::addingKeypathComponent(std::string component) const {
    LayerAnimationContext context = *this;
    std::vector<std::string> keys = currentKeypath.keys();
    keys.push_back(std::move(component));
    context.currentKeypath = AnimationKeypath(std::move(keys));
    return context;
}

LayerAnimationContext LayerAnimationContext::withSimpleTimeRemapping(TimeRemapping localToParent) const {
    LayerAnimationContext context = *this;
    // The new mapping runs first because frames start out in the innermost time. If it doubles and
    // the outer one adds 10, frame 5 becomes 20.
    context.simpleTimeRemapping = [outer = simpleTimeRemapping, inner = std::move(localToParent)](CGFloat frame) {
        return outer(inner(frame));
    };
    return context;
}

LayerAnimationContext LayerAnimationContext::withComplexTimeRemapping(bool required,
                                                                      TimeRemapping parentToLocal) const {
    LayerAnimationContext context = *this;
    // The order is the reverse of the simple remapping, as this one starts at the root: with an
    // outer mapping that subtracts 10 and a new one that halves, frame 20 becomes 5.
    context.complexTimeRemapping = [outer = complexTimeRemapping, inner = std::move(parentToLocal)](CGFloat frame) {
        return inner(outer(frame));
    };
    // Once set, the flag stays set for every context derived from this one; passing false cannot
    // clear it.
    context.mustUseComplexTimeRemapping = mustUseComplexTimeRemapping || required;
    return context;
}

} // namespace tavelo
