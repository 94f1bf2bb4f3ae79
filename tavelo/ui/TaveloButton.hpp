#pragma once

#include "platform/declarative/View.hpp"
#include "tavelo/ui/AnimatedButton.hpp"
#include "tavelo/ui/HostedControl.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavelo {

// The declarative form of AnimatedButton: a value that hosts one button, sized automatically.
// The button is made once per identity, with the animation, the configuration and the action of
// the value that made it (a later value's action does not reach it). At every update the
// animation field is set on the button's animation layer when the layer holds another object,
// then the modifiers' steps run in the order they were added. Modifiers return changed copies.
class TaveloButton : public View<TaveloButton> {
public:
    using Hosted = HostedControl<AnimatedButton>;
    using ConfigurationContext = Hosted::ConfigurationContext;

    TaveloButton(std::shared_ptr<const TaveloAnimation> animation, std::function<void()> action)
        : animation_(std::move(animation)), action_(std::move(action)) {}

    Hosted::Hosting body() const;

    // Calls `configure` with the hosted button at every update.
    [[nodiscard]] TaveloButton configure(std::function<void(AnimatedButton&)> configure) const;
    // The configuration the button is made with, assigned to its animation layer at every update
    // when it differs.
    [[nodiscard]] TaveloButton configuration(TaveloConfiguration configuration) const;
    // The button's play range for the events.
    [[nodiscard]] TaveloButton animate(CGFloat fromProgress, CGFloat toProgress, UIControlEvents on) const;
    // The range between the markers' progress times, resolved at every update; nothing while
    // either marker is unknown.
    [[nodiscard]] TaveloButton animate(std::string fromMarker, std::string toMarker, UIControlEvents on) const;
    // Sets the provider unless the layer holds an equal one of the same type for the keypath.
    template <class Provider>
    [[nodiscard]] TaveloButton valueProvider(std::shared_ptr<Provider> provider, AnimationKeypath keypath) const {
        return appending(Hosted::valueProvider(std::move(provider), std::move(keypath)));
    }

    // Run after the update step, in order.
    std::vector<Hosted::Configuration> configurations;

private:
    [[nodiscard]] TaveloButton appending(Hosted::Configuration configuration) const;
    std::shared_ptr<AnimatedButton> makeButton() const;

    std::shared_ptr<const TaveloAnimation> animation_;
    std::function<void()> action_;
    TaveloConfiguration configuration_ = TaveloConfiguration::shared();
};

} // namespace tavelo
