#pragma once

#include "platform/coregraphics/CGGeometry.hpp"

#include <concepts>
#include <memory>
#include <optional>

namespace tavelo {

// A size the host offers a view; an absent dimension is left open to the view.
struct ProposedViewSize {
    std::optional<CGFloat> width;
    std::optional<CGFloat> height;

    friend bool operator==(const ProposedViewSize&, const ProposedViewSize&) = default;
};

// What a representable is handed at each call: its coordinator, made once per identity.
template <class Representable>
struct UIViewRepresentableContext {
    std::shared_ptr<typename Representable::Coordinator> coordinator;
};

// A view value that shows a platform view. The host, once per identity: makeCoordinator, then
// makeUIView; then updateUIView right after and at every later pass with the current value. A
// representable may answer sizeThatFits (std::nullopt declines: the host then takes the
// proposal, an open dimension as 0).
template <class R>
concept UIViewRepresentable = requires(const R& representable, UIViewRepresentableContext<R>& context,
                                       typename R::UIViewType& view) {
    { representable.makeCoordinator() } -> std::convertible_to<std::shared_ptr<typename R::Coordinator>>;
    { representable.makeUIView(context) } -> std::convertible_to<std::shared_ptr<typename R::UIViewType>>;
    representable.updateUIView(view, context);
};

template <class R>
concept SizingUIViewRepresentable =
    UIViewRepresentable<R> && requires(const R& representable, ProposedViewSize proposal,
                                       typename R::UIViewType& view, UIViewRepresentableContext<R>& context) {
        { representable.sizeThatFits(proposal, view, context) } -> std::convertible_to<std::optional<CGSize>>;
    };

} // namespace tavelo
