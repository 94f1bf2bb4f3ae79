#include "tavelo/ui/TaveloSwitch.hpp"

#include "platform/dispatch/DispatchQueue.hpp"

namespace tavelo {

TaveloSwitch::Hosted::Hosting TaveloSwitch::body() const {
    std::vector<Hosted::Configuration> all{Hosted::updateAnimation(animation_)};
    if (isOn_) {
        all.push_back([isOn = *isOn_](const ConfigurationContext& context) {
            const bool wanted = isOn.get();
            if (wanted != context.providedView()->isOn()) context.providedView()->setIsOn(wanted, true, true);
        });
    }
    all.insert(all.end(), configurations.begin(), configurations.end());
    return Hosted::Hosting(std::move(all), SwiftUIMeasurementContainerStrategy::automatic, std::monostate{},
                           [made = *this] { return made.makeSwitch(); });
}

std::shared_ptr<AnimatedSwitch> TaveloSwitch::makeSwitch() const {
    auto made = AnimatedSwitch::make(animation_, configuration_);
    const bool wanted = isOn_ && isOn_->get();
    if (wanted != made->isOn()) made->setIsOn(wanted, false, false);
    return made;
}

TaveloSwitch TaveloSwitch::appending(Hosted::Configuration configuration) const {
    TaveloSwitch copy = *this;
    copy.configurations.push_back(std::move(configuration));
    return copy;
}

TaveloSwitch TaveloSwitch::configure(std::function<void(AnimatedSwitch&)> configure) const {
    return appending([configure = std::move(configure)](const ConfigurationContext& context) {
        configure(*context.providedView());
    });
}

TaveloSwitch TaveloSwitch::configuration(TaveloConfiguration configuration) const {
    TaveloSwitch copy = appending(Hosted::configuration(configuration));
    copy.configuration_ = std::move(configuration);
    return copy;
}

TaveloSwitch TaveloSwitch::isOn(Binding<bool> isOn) const {
    TaveloSwitch copy = appending([isOn](const ConfigurationContext& context) {
        const std::weak_ptr<AnimatedSwitch> hosted = context.providedView();
        context.providedView()->setStateUpdated([isOn, hosted](bool on) {
            // Never inside the host's pass: the write asks for another one.
            DispatchQueue::main().async([isOn, hosted, on] {
                if (!hosted.expired()) isOn.set(on);
            });
        });
    });
    copy.isOn_ = std::move(isOn);
    return copy;
}

TaveloSwitch TaveloSwitch::range(CGFloat fromProgress, CGFloat toProgress, bool forOnState) const {
    return appending([=](const ConfigurationContext& context) {
        AnimatedSwitch& hosted = *context.providedView();
        const CGFloat start = forOnState ? hosted.onStartProgress() : hosted.offStartProgress();
        const CGFloat end = forOnState ? hosted.onEndProgress() : hosted.offEndProgress();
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
