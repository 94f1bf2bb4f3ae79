#include "tavelo/ui/TaveloButton.hpp"

namespace tavelo {

TaveloButton::Hosted::Hosting TaveloButton::body() const {
    std::vector<Hosted::Configuration> all{Hosted::updateAnimation(animation_)};
    all.insert(all.end(), configurations.begin(), configurations.end());
    return Hosted::Hosting(std::move(all), SwiftUIMeasurementContainerStrategy::automatic, std::monostate{},
                           [made = *this] { return made.makeButton(); });
}

std::shared_ptr<AnimatedButton> TaveloButton::makeButton() const {
    auto button = AnimatedButton::make(animation_, configuration_);
    button->setIsAccessibilityElement(true);
    button->setPerformAction(action_);
    return button;
}

TaveloButton TaveloButton::appending(Hosted::Configuration configuration) const {
    TaveloButton copy = *this;
    copy.configurations.push_back(std::move(configuration));
    return copy;
}

TaveloButton TaveloButton::configure(std::function<void(AnimatedButton&)> configure) const {
    return appending([configure = std::move(configure)](const ConfigurationContext& context) {
        configure(*context.providedView());
    });
}

TaveloButton TaveloButton::configuration(TaveloConfiguration configuration) const {
    TaveloButton copy = appending(Hosted::configuration(configuration));
    copy.configuration_ = std::move(configuration);
    return copy;
}

TaveloButton TaveloButton::animate(CGFloat fromProgress, CGFloat toProgress, UIControlEvents on) const {
    return appending([=](const ConfigurationContext& context) {
        context.providedView()->setPlayRange(fromProgress, toProgress, on);
    });
}

TaveloButton TaveloButton::animate(std::string fromMarker, std::string toMarker, UIControlEvents on) const {
    return appending([fromMarker = std::move(fromMarker), toMarker = std::move(toMarker),
                      on](const ConfigurationContext& context) {
        context.providedView()->setPlayRange(std::string_view(fromMarker), std::string_view(toMarker), on);
    });
}

} // namespace tavelo
