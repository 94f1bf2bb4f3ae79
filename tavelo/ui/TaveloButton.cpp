/*
 * Builds the button from a copied value and turns each play range into a step that is replayed at
 * every update.
 */
#include "tavelo/ui/TaveloButton.hpp"

namespace tavelo {

TaveloButton::Hosting TaveloButton::body() const {
    // Captures a copy because the factory can run after this value is gone; the empty list adds no
    // steps of its own.
    return hosting({}, [made = *this] { return made.makeButton(); });
}

std::shared_ptr<AnimatedButton> TaveloButton::makeButton() const {
    auto button = AnimatedButton::make(animation_, configuration_);
    button->setIsAccessibilityElement(true);
    button->setPerformAction(action_);
    return button;
}

TaveloButton TaveloButton::animate(CGFloat fromProgress, CGFloat toProgress, UIControlEvents on) const {
    return appending([=](const ConfigurationContext& context) {
        context.providedView()->setPlayRange(fromProgress, toProgress, on);
    });
}

TaveloButton TaveloButton::animate(std::string fromMarker, std::string toMarker, UIControlEvents on) const {
    return appending([fromMarker = std::move(fromMarker), toMarker = std::move(toMarker),
                      on](const ConfigurationContext& context) {
        // The closure owns both strings, so these views stay valid during each call.
        context.providedView()->setPlayRange(std::string_view(fromMarker), std::string_view(toMarker), on);
    });
}

} // namespace tavelo
