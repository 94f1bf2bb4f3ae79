#pragma once

#include "platform/declarative/State.hpp"
#include "tavelo/ui/AnimatedSwitch.hpp"
#include "tavelo/ui/HostedControl.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace tavelo {

// The declarative form of AnimatedSwitch: a value that hosts one switch, sized automatically.
// The switch is made once per identity, with the animation and the configuration, in the state
// of the binding (off without one), shown at once. At every update the animation step runs
// (neither the switch's state nor its state layers are applied again to a new animation); with a
// binding, a binding value other than the switch's state is then applied animated and with
// haptics; then the modifiers' steps run (HostedControl.hpp). With isOn, a toggle writes the
// binding on the main queue after the current pass, and not once the switch is gone.
class TaveloSwitch : public HostedControl<TaveloSwitch, AnimatedSwitch> {
public:
    explicit TaveloSwitch(std::shared_ptr<const TaveloAnimation> animation) : HostedControl(std::move(animation)) {}

    Hosting body() const;

    // The binding the switch follows, and whose value it writes after each applied state (the
    // writer is installed at the end of every update, so the first update runs without it).
    [[nodiscard]] TaveloSwitch isOn(Binding<bool> isOn) const;
    // The on (off) range; a change from the switch's shows its state again at once.
    [[nodiscard]] TaveloSwitch onAnimation(CGFloat fromProgress, CGFloat toProgress) const;
    [[nodiscard]] TaveloSwitch offAnimation(CGFloat fromProgress, CGFloat toProgress) const;

private:
    [[nodiscard]] TaveloSwitch range(CGFloat fromProgress, CGFloat toProgress, bool forOnState) const;
    std::shared_ptr<AnimatedSwitch> makeSwitch() const;

    std::optional<Binding<bool>> isOn_;
};

} // namespace tavelo
