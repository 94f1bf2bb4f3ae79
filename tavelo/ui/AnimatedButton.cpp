/*
 * Turns a button's touches into one-shot playback of progress ranges. Both setPlayRange() forms
 * fill one map keyed by an event's raw value, and the tracking overrides hand playRange() a single
 * event to look up there. Keys match whole, so a range stored under combined events is not found
 * for either event alone.
 */
#include "tavelo/ui/AnimatedButton.hpp"

#include "platform/uikit/UITouch.hpp"

namespace tavelo {

void AnimatedButton::finishCreation() {
    AnimatedControl::finishCreation();
    setIsAccessibilityElement(true);
}

void AnimatedButton::setPlayRange(CGFloat fromProgress, CGFloat toProgress, UIControlEvents event) {
    rangesForEvents_.insert_or_assign(static_cast<std::uint64_t>(event), PlayRange{fromProgress, toProgress});
}

void AnimatedButton::setPlayRange(std::string_view fromMarker, std::string_view toMarker, UIControlEvents event) {
    // Reads the view's layer, since the control's own animation() stays none until setAnimation().
    // Markers become numbers here, so a later animation does not move a stored range.
    const auto& animation = animationView()->taveloAnimationLayer()->animation();
    if (!animation) return;
    const auto from = animation->progressTimeForMarker(fromMarker);
    const auto to = animation->progressTimeForMarker(toMarker);
    if (!from || !to) return;
    rangesForEvents_.insert_or_assign(static_cast<std::uint64_t>(event), PlayRange{*from, *to});
}

UIAccessibilityTraits AnimatedButton::accessibilityTraits() const {
    return AnimatedControl::accessibilityTraits() | UIAccessibilityTraits::button;
}

bool AnimatedButton::beginTracking(const UITouch& touch, const UIEvent* event) {
    AnimatedControl::beginTracking(touch, event);
    playRange(UIControlEvents::touchDown);
    return true;
}

void AnimatedButton::endTracking(const UITouch* touch, const UIEvent* event) {
    AnimatedControl::endTracking(touch, event);
    UIControlEvents released = UIControlEvents::touchUpOutside;
    if (touch && bounds().contains(touch->location(this))) {
        // The action runs before the range lookup, so a range it stores already applies to this
        // release.
        if (const auto& action = performAction()) action();
        released = UIControlEvents::touchUpInside;
    }
    playRange(released);
}

void AnimatedButton::playRange(UIControlEvents event) {
    const auto& ranges = rangesForEvents();
    const auto range = ranges.find(static_cast<std::uint64_t>(event));
    if (range == ranges.end()) return;
    animationView()->playFromProgress(range->second.first, range->second.second, TaveloLoopMode::playOnce());
}

} // namespace tavelo
