#pragma once

#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/dynamic/AnimationKeypath.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/ui/SwiftUIView.hpp"

#include <algorithm>
#include <concepts>
#include <memory>
#include <utility>
#include <variant>

namespace tavelo {

// The hosting of an animated control (AnimatedButton, AnimatedSwitch) by a declarative view: no
// storage, and the steps both declarative controls run at every update. Each step compares
// before it sets, so that an update that changes nothing rebuilds nothing.
template <class Control>
struct HostedControl {
    using Hosting = SwiftUIView<Control, std::monostate>;
    using Configuration = typename Hosting::Configuration;
    using ConfigurationContext = typename Hosting::ConfigurationContext;

    // Sets the animation on the control's animation layer when the layer holds another object
    // (none and none alike); the control's own `animation` is left alone.
    static Configuration updateAnimation(std::shared_ptr<const TaveloAnimation> animation) {
        return [animation = std::move(animation)](const ConfigurationContext& context) {
            const auto& layer = context.providedView()->animationView()->taveloAnimationLayer();
            if (layer->animation() != animation) layer->setAnimation(animation);
        };
    }

    // Assigns the configuration to the control's animation layer when it differs.
    static Configuration configuration(TaveloConfiguration configuration) {
        return [configuration = std::move(configuration)](const ConfigurationContext& context) {
            const auto& layer = context.providedView()->animationView()->taveloAnimationLayer();
            if (!(layer->configuration() == configuration)) layer->setConfiguration(configuration);
        };
    }

    // Sets the provider on the hosted view unless the layer's entry for the keypath is a Provider
    // equal to it.
    template <class Provider>
        requires std::derived_from<Provider, AnyValueProvider> && std::equality_comparable<Provider>
    static Configuration valueProvider(std::shared_ptr<Provider> provider, AnimationKeypath keypath) {
        return [provider = std::move(provider), keypath = std::move(keypath)](const ConfigurationContext& context) {
            const auto& view = context.providedView()->animationView();
            const auto& entries = view->taveloAnimationLayer()->valueProviders();
            const auto entry =
                std::ranges::find(entries, keypath, [](const auto& pair) -> const auto& { return pair.first; });
            const auto stored = entry == entries.end() ? nullptr : std::dynamic_pointer_cast<Provider>(entry->second);
            if (!stored || !(*stored == *provider)) view->setValueProvider(provider, keypath);
        };
    }
};

} // namespace tavelo
