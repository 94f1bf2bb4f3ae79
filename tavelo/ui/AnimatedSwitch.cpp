/*
 * Keeps an on/off flag and shows it as a progress range of the hosted animation. Creation, the
 * setters, a new animation and a finished touch all go through applyOnState(), which reads ranges
 * and behaviour through the virtual getters. Only a finished touch also sends valueChanged;
 * programmatic changes are heard through stateUpdated alone.
 */
#include "tavelo/ui/AnimatedSwitch.hpp"

#include "platform/foundation/Bundle.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"

#include <algorithm>

namespace tavelo {

void AnimatedSwitch::finishCreation() {
    AnimatedControl::finishCreation();
    setIsAccessibilityElement(true);
    // Applied directly, because setIsOn(false) would see no change from the initial value and show
    // nothing.
    applyOnState(false, false, false);
}

void AnimatedSwitch::setIsOn(bool isOn) {
    if (isOn != isOn_) applyOnState(isOn, false, false);
}

void AnimatedSwitch::setIsOn(bool isOn, bool animated, bool shouldFireHaptics) {
    if (isOn != isOn_) applyOnState(isOn, animated, shouldFireHaptics);
}

void AnimatedSwitch::setProgressForState(CGFloat fromProgress, CGFloat toProgress, bool forOnState) {
    if (forOnState) {
        setOnStartProgress(fromProgress);
        setOnEndProgress(toProgress);
    } else {
        setOffStartProgress(fromProgress);
        setOffEndProgress(toProgress);
    }
    // Skips the equality check of setIsOn(), since the state is the same but its end may have
    // moved: an on range of 0.2 to 0.6 set while on jumps to 0.6.
    applyOnState(isOn_, false, false);
}

void AnimatedSwitch::animationDidSet() { applyOnState(isOn_, animateUpdateWhenChangingAnimation(), false); }

void AnimatedSwitch::endTracking(const UITouch* touch, const UIEvent* event) {
    AnimatedControl::endTracking(touch, event);
    // Toggling comes first, so that valueChanged handlers read the new isOn().
    applyOnState(!isOn_, true, true);
    sendActions(UIControlEvents::valueChanged);
}

UIAccessibilityTraits AnimatedSwitch::accessibilityTraits() const {
    return AnimatedControl::accessibilityTraits() | UIAccessibilityTraits::button;
}

void AnimatedSwitch::applyOnState(bool on, bool animated, bool shouldFireHaptics) {
    isOn_ = on;
    if (const auto& updated = stateUpdated()) updated(on);

    CGFloat start = on ? onStartProgress() : offStartProgress();
    CGFloat end = on ? onEndProgress() : offEndProgress();
    // Kept before a reversal swaps the range. With on 0 to 0.5 and off 0.5 to 1, switching off at
    // 0.3 plays 0.5 back to 0, and the completion then jumps to 1.
    const CGFloat final = end;
    if (cancelBehavior() == CancelBehavior::reverse) {
        // Inside the other state's range its transition is under way (or stopped there): play it
        // back from its end instead of starting the new range.
        const CGFloat current = animationView()->realtimeAnimationProgress();
        const CGFloat previousStart = on ? offStartProgress() : onStartProgress();
        const CGFloat previousEnd = on ? offEndProgress() : onEndProgress();
        // A range may run downwards, as the default off range does, hence min and max. The bounds
        // are strict, so a switch resting at an end plays the new range.
        if (current > std::min(previousStart, previousEnd) && current < std::max(previousStart, previousEnd)) {
            start = previousEnd;
            end = previousStart;
        }
    }

    setAccessibilityValue(Bundle::main()->localizedString(on ? "On" : "Off", ""));

    const auto& layer = animationView()->taveloAnimationLayer();
    // Returns before the haptics, so shouldFireHaptics counts only together with animated.
    if (!animated) {
        layer->setCurrentProgress(final);
        return;
    }
    if (shouldFireHaptics) hapticGenerator()->generateImpact();
    const std::weak_ptr<AnimatedSwitch> weak = std::static_pointer_cast<AnimatedSwitch>(shared_from_this());
    animationView()->playFromProgress(start, end, TaveloLoopMode::playOnce(), [weak, final](bool finished) {
        const auto self = weak.lock();
        // An interrupted playback must not jump, or it would override whatever replaced it.
        if (!finished || !self) return;
        const auto& finishedLayer = self->animationView()->taveloAnimationLayer();
        // The Core Animation root keeps the frame its playback ended on.
        if (dynamic_cast<CoreAnimationLayer*>(finishedLayer->animationLayer().get())) return;
        finishedLayer->setCurrentProgress(final);
    });
}

} // namespace tavelo
