#pragma once

#include "tavelo/ui/AnimatedButton.hpp"
#include "tavelo/ui/HostedControl.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tavelo {

// The declarative form of AnimatedButton: a value that hosts one button, sized automatically.
// The button is made once per identity, with the animation, the configuration and the action of
// the value that made it (a later value's action does not reach it). At every update the
// animation step runs, then the modifiers' steps (HostedControl.hpp).
class TaveloButton : public HostedControl<TaveloButton, AnimatedButton> {
public:
    TaveloButton(std::shared_ptr<const TaveloAnimation> animation, std::function<void()> action)
        : HostedControl(std::move(animation)), action_(std::move(action)) {}

    Hosting body() const;

    // The button's play range for the events.
    [[nodiscard]] TaveloButton animate(CGFloat fromProgress, CGFloat toProgress, UIControlEvents on) const;
    // The range between the markers' progress times, resolved at every update; nothing while
    // either marker is unknown.
    [[nodiscard]] TaveloButton animate(std::string fromMarker, std::string toMarker, UIControlEvents on) const;

private:
    std::shared_ptr<AnimatedButton> makeButton() const;

    std::function<void()> action_;
};

} // namespace tavelo
