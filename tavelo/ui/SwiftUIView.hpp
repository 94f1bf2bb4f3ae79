#pragma once

#include "platform/declarative/UIViewRepresentable.hpp"
#include "platform/declarative/View.hpp"
#include "tavelo/ui/SwiftUIMeasurementContainer.hpp"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavelo {

// A value that provides a platform view.
template <class T>
concept ViewProviding = requires(const T& value) { value.providedView(); };

// A declarative view that configures its hosted platform view through a list of closures.
template <class V>
concept UIViewConfiguringSwiftUIView =
    ViewProviding<typename V::ConfigurationContext> && requires(V view) { view.configurations; };

// The size hook of a representable hosted in a measurement container: it hands the container
// the representable's `sizing` and the proposal (an open dimension as noIntrinsicMetric), then
// answers the container's fitting size. It always answers.
template <class Self, class Content>
struct MeasuringViewRepresentable {
    std::optional<CGSize> sizeThatFits(ProposedViewSize proposal, SwiftUIMeasurementContainer<Content>& container,
                                       UIViewRepresentableContext<Self>&) const {
        container.setStrategy(static_cast<const Self&>(*this).sizing);
        container.setProposedSize(CGSize(proposal.width.value_or(UIView::noIntrinsicMetric),
                                         proposal.height.value_or(UIView::noIntrinsicMetric)));
        return container.fittingSize();
    }
};

// Hosts a platform view of type Content in a measurement container. The content is made once,
// by makeContent, with no configuration run; every update (the first one right after making)
// hands the coordinator's storage as the old storage, stores the current one, and runs every
// configuration once, in list order. `sizing` reaches the container at every size question.
template <class Content, class Storage>
struct SwiftUIView : View<SwiftUIView<Content, Storage>>,
                     MeasuringViewRepresentable<SwiftUIView<Content, Storage>, Content> {
    using UIViewType = SwiftUIMeasurementContainer<Content>;

    struct Coordinator {
        Storage storage;
    };

    struct ConfigurationContext {
        Storage oldStorage;
        UIViewRepresentableContext<SwiftUIView> viewRepresentableContext;
        std::shared_ptr<UIViewType> container;

        const std::shared_ptr<Content>& providedView() const { return container->content(); }
    };

    using Configuration = std::function<void(const ConfigurationContext&)>;

    std::vector<Configuration> configurations;
    SwiftUIMeasurementContainerStrategy sizing = SwiftUIMeasurementContainerStrategy::automatic;
    Storage storage;
    std::function<std::shared_ptr<Content>()> makeContent;

    SwiftUIView(std::vector<Configuration> c, SwiftUIMeasurementContainerStrategy s, Storage st,
                std::function<std::shared_ptr<Content>()> m)
        : configurations(std::move(c)), sizing(s), storage(std::move(st)), makeContent(std::move(m)) {}

    std::shared_ptr<Coordinator> makeCoordinator() const { return std::make_shared<Coordinator>(Coordinator{storage}); }

    std::shared_ptr<UIViewType> makeUIView(UIViewRepresentableContext<SwiftUIView>&) const {
        return UIViewType::make(makeContent(), sizing);
    }

    void updateUIView(UIViewType& container, UIViewRepresentableContext<SwiftUIView>& context) const {
        Storage oldStorage = context.coordinator->storage;
        context.coordinator->storage = storage;
        const ConfigurationContext configurationContext{
            std::move(oldStorage), context,
            std::static_pointer_cast<UIViewType>(container.shared_from_this())};
        for (const Configuration& configuration : configurations) {
            configuration(configurationContext);
        }
    }
};

} // namespace tavelo
