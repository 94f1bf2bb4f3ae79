/*
 * Keeps a hosted AnimatedSwitch and a boolean binding in agreement, in both directions. A step
 * from body carries the binding's value to the switch, and the callback that isOn installs carries
 * toggles back. makeSwitch gives a new switch its first state without animation, and the range
 * modifiers append steps that act only on a difference.
 */
#include "tavelo/ui/TaveloSwitch.hpp"

#include "platform/dispatch/DispatchQueue.hpp"

namespace tavelo {

TaveloSwitch::Hosting TaveloSwitch::body() const {
    std::vector<Configuration> steps;
    if (isOn_) {
        steps.push_back([isOn = *isOn_](const ConfigurationContext& context) {
            const bool wanted = isOn.get();
            // The comparison ends the round trip: after a toggle to on, the binding becomes true
            // and the next update finds both sides equal.
            if (wanted != context.providedView()->isOn()) context.providedView()->setIsOn(wanted, true, true);
        });
    }
    return hosting(std::move(steps), [made = *this] { return made.makeSwitch(); });
}

std::shared_ptr<AnimatedSwitch> TaveloSwitch::makeSwitch() const {
    auto made = AnimatedSwitch::make(animation_, configuration_);
    const bool wanted = isOn_ && isOn_->get();
    if (wanted != made->isOn()) made->setIsOn(wanted, false, false);
    return made;
}

TaveloSwitch TaveloSwitch::isOn(Binding<bool> isOn) const {
    TaveloSwitch copy = appending([isOn](const ConfigurationContext& context) {
        // The switch is given this callback, so a shared pointer inside it could keep the switch
        // alive.
        const std::weak_ptr<AnimatedSwitch> hosted = context.providedView();
        context.providedView()->setStateUpdated([isOn, hosted](bool on) {
            // Never inside the host's pass: the write asks for another one.
            DispatchQueue::main().async([isOn, hosted, on] {
                if (!hosted.expired()) isOn.set(on);
            });
        });
    });
    // Moved only now, because the step above had to copy the binding first.
    copy.isOn_ = std::move(isOn);
    return copy;
}

TaveloSwitch TaveloSwitch::range(CGFloat fromProgress, CGFloat toProgress, bool forOnState) const {
    return appending([=](const ConfigurationContext& context) {
        AnimatedSwitch& hosted = *context.providedView();
        const CGFloat start = forOnState ? hosted.onStartProgress() : hosted.offStartProgress();
        const CGFloat end = forOnState ? hosted.onEndProgress() : hosted.offEndProgress();
        // Against a range of 0.5 to 1, values 0 and 0.5 are set once; later updates find them
        // equal and skip the call.
        if (fromProgress != start || toProgress != end) {
            hosted.setProgressForState(fromProgress, toProgress, forOnState);
        }
    });
}

TaveloSwitch TaveloSwitch::onAnimation(CGFloat fromProgress, CGFloat toProgress) const {
    return range(fromProgress, toProgress, true);
}

TaveloSwitch TaveloSwitch::offAnimation(CGFloat fromProgress, CGFloat toProgress) const {
    return range(fromProgress, toProgress, false);
}

} // namespace tavelo
