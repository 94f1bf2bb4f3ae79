#pragma once

#include "platform/declarative/State.hpp"
#include "platform/declarative/View.hpp"
#include "tavelo/ui/AnimatedSwitch.hpp"
#include "tavelo/ui/HostedControl.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tavelo {

// The declarative form of AnimatedSwitch: a value that hosts one switch, sized automatically.
// The switch is made once per identity, with the animation and the configuration, in the state
// of the binding (off without one), shown at once. At every update the animation field is set on
// the switch's animation layer when the layer holds another object (neither the switch's state
// nor its state layers are applied again then); with a binding, a binding value other than the
// switch's state is applied animated and with haptics; then the modifiers' steps run in the order
// they were added. With isOn, a toggle writes the binding on the main queue after the current
// pass, and not once the switch is gone. Modifiers return changed copies.
class TaveloSwitch : public View<TaveloSwitch> {
public:
    using Hosted = HostedControl<AnimatedSwitch>;
    using ConfigurationContext = Hosted::ConfigurationContext;

    explicit TaveloSwitch(std::shared_ptr<const TaveloAnimation> animation) : animation_(std::move(animation)) {}

    Hosted::Hosting body() const;

    // Calls `configure` with the hosted switch at every update.
    [[nodiscard]] TaveloSwitch configure(std::function<void(AnimatedSwitch&)> configure) const;
    // The configuration the switch is made with, assigned to its animation layer at every update
    // when it differs.
    [[nodiscard]] TaveloSwitch configuration(TaveloConfiguration configuration) const;
    // The binding the switch follows, and whose value it writes after each applied state (the
    // writer is installed at the end of every update, so the first update runs without it).
    [[nodiscard]] TaveloSwitch isOn(Binding<bool> isOn) const;
    // The on (off) range; a change from the switch's shows its state again at once.
    [[nodiscard]] TaveloSwitch onAnimation(CGFloat fromProgress, CGFloat toProgress) const;
    [[nodiscard]] TaveloSwitch offAnimation(CGFloat fromProgress, CGFloat toProgress) const;
    // Sets the provider unless the layer holds an equal one of the same type for the keypath.
    template <class Provider>
    [[nodiscard]] TaveloSwitch valueProvider(std::shared_ptr<Provider> provider, AnimationKeypath keypath) const {
        return appending(Hosted::valueProvider(std::move(provider), std::move(keypath)));
    }

    // Run after the update step, in order.
    std::vector<Hosted::Configuration> configurations;

private:
    [[nodiscard]] TaveloSwitch appending(Hosted::Configuration configuration) const;
    [[nodiscard]] TaveloSwitch range(CGFloat fromProgress, CGFloat toProgress, bool forOnState) const;
    std::shared_ptr<AnimatedSwitch> makeSwitch() const;

    std::shared_ptr<const TaveloAnimation> animation_;
    TaveloConfiguration configuration_ = TaveloConfiguration::shared();
    std::optional<Binding<bool>> isOn_;
};

} // namespace tavelo
