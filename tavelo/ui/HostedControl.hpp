#pragma once

#include "platform/declarative/View.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/dynamic/AnimationKeypath.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/ui/SwiftUIView.hpp"

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace tavelo {

// What the declarative animated controls (Self, hosting a Control: AnimatedButton or
// AnimatedSwitch) share: the animation and configuration fields, the hosting without storage
// and with automatic sizing, the modifiers common to both, and the update step that sets the
// animation field on the control's animation layer when the layer holds another object (none
// and none alike; the control's own `animation` is left alone). Every step compares before it
// sets, so that an update that changes nothing rebuilds nothing. Modifiers return changed copies.
template <class Self, class Control>
class HostedControl : public View<Self> {
public:
    using Hosting = SwiftUIView<Control, std::monostate>;
    using Configuration = typename Hosting::Configuration;
    using ConfigurationContext = typename Hosting::ConfigurationContext;

    // Calls `configure` with the hosted control at every update.
    [[nodiscard]] Self configure(std::function<void(Control&)> configure) const {
        return appending([configure = std::move(configure)](const ConfigurationContext& context) {
            configure(*context.providedView());
        });
    }
    // The configuration the control is made with, assigned to its animation layer at every update
    // when it differs.
    [[nodiscard]] Self configuration(TaveloConfiguration configuration) const {
        Self copy = appending([configuration](const ConfigurationContext& context) {
            const auto& layer = context.providedView()->animationView()->taveloAnimationLayer();
            if (!(layer->configuration() == configuration)) layer->setConfiguration(configuration);
        });
        copy.configuration_ = std::move(configuration);
        return copy;
    }
    // Sets the provider on the hosted view unless the layer's entry for the keypath is a Provider
    // equal to it.
    template <class Provider>
        requires std::derived_from<Provider, AnyValueProvider> && std::equality_comparable<Provider>
    [[nodiscard]] Self valueProvider(std::shared_ptr<Provider> provider, AnimationKeypath keypath) const {
        return appending([provider = std::move(provider), keypath = std::move(keypath)](
                             const ConfigurationContext& context) {
            const auto& view = context.providedView()->animationView();
            const auto& entries = view->taveloAnimationLayer()->valueProviders();
            const auto entry =
                std::ranges::find(entries, keypath, [](const auto& pair) -> const auto& { return pair.first; });
            const auto stored = entry == entries.end() ? nullptr : std::dynamic_pointer_cast<Provider>(entry->second);
            if (!stored || !(*stored == *provider)) view->setValueProvider(provider, keypath);
        });
    }

    // The modifiers' steps, run after the update step in the order they were added.
    std::vector<Configuration> configurations;

protected:
    explicit HostedControl(std::shared_ptr<const TaveloAnimation> animation) : animation_(std::move(animation)) {}

    [[nodiscard]] Self appending(Configuration configuration) const {
        Self copy = static_cast<const Self&>(*this);
        copy.configurations.push_back(std::move(configuration));
        return copy;
    }

    // The hosting of what `make` makes: the animation step, then `steps`, then `configurations`.
    Hosting hosting(std::vector<Configuration> steps, std::function<std::shared_ptr<Control>()> make) const {
        std::vector<Configuration> all{[animation = animation_](const ConfigurationContext& context) {
            const auto& layer = context.providedView()->animationView()->taveloAnimationLayer();
            if (layer->animation() != animation) layer->setAnimation(animation);
        }};
        all.insert(all.end(), steps.begin(), steps.end());
        all.insert(all.end(), configurations.begin(), configurations.end());
        return Hosting(std::move(all), SwiftUIMeasurementContainerStrategy::automatic, std::monostate{},
                       std::move(make));
    }

    std::shared_ptr<const TaveloAnimation> animation_;
    TaveloConfiguration configuration_ = TaveloConfiguration::shared();
};

} // namespace tavelo
