#pragma once

#include "tavelo/ui/AnimatedControl.hpp"
#include "tavelo/ui/ImpactGenerator.hpp"

#include <functional>
#include <memory>
#include <utility>

namespace tavelo {

// An animated control that behaves as an on/off switch. Every completed touch toggles it,
// wherever it ends (a cancelled one does not): the new state is applied animated and with a
// haptic impact, then valueChanged is sent.
//
// Applying a state (applyOnState) stores it and tells stateUpdated first, also for the state the
// programmatic forms apply at creation and after a new animation. It then plays the new state's
// range once, or jumps to the range's end without animation. With the reverse behaviour, a
// progress on screen strictly inside the other state's range (its transition under way, or
// stopped inside it) plays that range backwards instead, from its end to its start. Once an
// animated playback finishes, the progress jumps to the new state's own end, except on the Core
// Animation root; the playback's completion holds the switch weakly. The accessibility value is
// the main bundle's text for "On" or "Off". The switch is an accessibility element with the
// button trait.
class AnimatedSwitch : public AnimatedControl {
public:
    enum class CancelBehavior { reverse, none };

    // AnimatedControl's two forms, made as this class or a subclass; both end showing the off
    // range's end.
    template <class Switch = AnimatedSwitch, class... Arguments>
    static std::shared_ptr<Switch> make(Arguments&&... arguments) {
        return AnimatedControl::make<Switch>(std::forward<Arguments>(arguments)...);
    }

    virtual CancelBehavior cancelBehavior() const { return cancelBehavior_; }
    virtual void setCancelBehavior(CancelBehavior behavior) { cancelBehavior_ = behavior; }
    // Whether a new animation plays the current state's range (else it jumps to its end).
    virtual bool animateUpdateWhenChangingAnimation() const { return animateUpdateWhenChangingAnimation_; }
    virtual void setAnimateUpdateWhenChangingAnimation(bool animate) { animateUpdateWhenChangingAnimation_ = animate; }
    // Hears every applied state, before anything plays.
    virtual const std::function<void(bool)>& stateUpdated() const { return stateUpdated_; }
    virtual void setStateUpdated(std::function<void(bool)> stateUpdated) { stateUpdated_ = std::move(stateUpdated); }

    virtual bool isOn() const { return isOn_; }
    // A different value is applied without animation or haptics; the current one changes nothing.
    virtual void setIsOn(bool isOn);
    // A different value is applied with the flags; the current one changes nothing.
    virtual void setIsOn(bool isOn, bool animated, bool shouldFireHaptics);
    // Stores the range of the state, then shows the current state again without animation.
    virtual void setProgressForState(CGFloat fromProgress, CGFloat toProgress, bool forOnState);

    // The ranges played when switching on (0 to 1) and off (1 to 0).
    virtual CGFloat onStartProgress() const { return onStartProgress_; }
    virtual void setOnStartProgress(CGFloat progress) { onStartProgress_ = progress; }
    virtual CGFloat onEndProgress() const { return onEndProgress_; }
    virtual void setOnEndProgress(CGFloat progress) { onEndProgress_ = progress; }
    virtual CGFloat offStartProgress() const { return offStartProgress_; }
    virtual void setOffStartProgress(CGFloat progress) { offStartProgress_ = progress; }
    virtual CGFloat offEndProgress() const { return offEndProgress_; }
    virtual void setOffEndProgress(CGFloat progress) { offEndProgress_ = progress; }

    virtual void applyOnState(bool on, bool animated, bool shouldFireHaptics);

    virtual const std::shared_ptr<ImpactGenerator>& hapticGenerator() const { return hapticGenerator_; }
    virtual void setHapticGenerator(std::shared_ptr<ImpactGenerator> generator) {
        hapticGenerator_ = std::move(generator);
    }

    // Shows the current state again, animated by animateUpdateWhenChangingAnimation, without haptics.
    void animationDidSet() override;
    // After AnimatedControl's: toggles, animated and with haptics, then sends valueChanged.
    void endTracking(const UITouch* touch, const UIEvent* event) override;
    // The platform's traits with the button trait.
    UIAccessibilityTraits accessibilityTraits() const override;

protected:
    AnimatedSwitch(std::shared_ptr<const TaveloAnimation> animation, TaveloConfiguration configuration)
        : AnimatedControl(std::move(animation), std::move(configuration)) {}
    AnimatedSwitch() = default;

    // AnimatedControl's steps, then the switch becomes an accessibility element and shows off.
    void finishCreation() override;

private:
    CancelBehavior cancelBehavior_ = CancelBehavior::reverse;
    bool animateUpdateWhenChangingAnimation_ = true;
    std::function<void(bool)> stateUpdated_;
    CGFloat onStartProgress_ = 0;
    CGFloat onEndProgress_ = 1;
    CGFloat offStartProgress_ = 1;
    CGFloat offEndProgress_ = 0;
    std::shared_ptr<ImpactGenerator> hapticGenerator_ = std::make_shared<HapticGenerator>();
    bool isOn_ = false;
};

} // namespace tavelo
