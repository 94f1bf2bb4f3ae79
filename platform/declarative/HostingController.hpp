#pragma once

#include "platform/declarative/State.hpp"
#include "platform/declarative/UIViewRepresentable.hpp"
#include "platform/declarative/View.hpp"
#include "platform/uikit/UIView.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tavelo {

class HostingController;

// What a node inherits from the nodes above it.
struct ViewEnvironment {
    double opacity = 1;
    bool inOverlay = false;
};

// One identity of the view tree: a position under its parent and a view type.
struct ViewNode {
    struct StateSlot {
        std::type_index type = typeid(void);
        std::shared_ptr<void> box;
    };

    ViewNode(std::size_t p, std::type_index t) : position(p), type(t) {}

    std::size_t position;
    std::type_index type;
    ViewEnvironment environment;
    std::vector<std::unique_ptr<ViewNode>> children;
    bool visited = false;
    bool fresh = true;
    std::vector<StateSlot> states;
    // onChange: the value of the last pass.
    std::shared_ptr<void> lastValue;
    // A representable's context and platform view, and its size question.
    std::shared_ptr<void> context;
    std::shared_ptr<UIView> view;
    std::function<std::optional<CGSize>(ProposedViewSize)> sizeThatFits;
    std::uint64_t askedInvalidations = 0;
    // An overlay's second child is its overlay content.
    bool isOverlay = false;
    std::function<void()> appearAction;
    // A timeline's schedule and how to evaluate its content at a date.
    std::optional<AnimationTimelineSchedule> schedule;
    std::optional<double> lastTimelineUpdate;
    std::function<void(HostingController&, ViewNode&, double)> updateTimeline;
};

// Any view, its type erased. Its identity below includes the wrapped type: wrapping another type
// makes a new identity.
class AnyView : public View<AnyView> {
public:
    template <class V>
        requires(!std::same_as<std::decay_t<V>, AnyView>)
    AnyView(V view) : model_(std::make_shared<Model<V>>(std::move(view))) {}

private:
    friend class HostingController;
    struct Concept {
        virtual ~Concept() = default;
        virtual std::type_index type() const = 0;
        virtual void evaluate(HostingController& host, ViewNode& node) const = 0;
    };
    template <class V>
    struct Model;

    std::shared_ptr<const Concept> model_;
};

// Stand-in for the declarative host, the least the library's declarative views ask of it.
// Rules:
// - A pass evaluates the root value: each view's body, down to the primitives (EmptyView,
//   AnyView, the modifiers of View.hpp, TimelineView and representables). A node's identity is
//   its position under its parent and its type; an identity that a pass no longer reaches is
//   released with its states, coordinator and platform view.
// - Representables are made once per identity (makeCoordinator, makeUIView) and updated right
//   after and at every later pass; their platform views are subviews of view().
// - onAppear and onChange actions run after the pass that triggers them, in tree order, outside
//   it. State writes (also from those actions) make the next update, tick or layout evaluate
//   the tree again first.
// - tick(now) evaluates again the content of every timeline that its schedule lets run, at that
//   date; a paused timeline's content runs only in ordinary passes, never at ticks.
// - layout() proposes the host's proposal to the root and sizes the tree: a representable
//   answers sizeThatFits (a declined or missing answer takes the proposal, open dimensions as
//   0), an overlay's content is proposed the size of the view under it and centred on it, the
//   rest pass the proposal through. The platform views are then laid out. A platform view that
//   invalidated its intrinsic size since its last size question makes the host ask again, up to
//   kMaxLayoutPasses passes; a layout still unsettled then throws std::runtime_error.
// - Main thread only; the host never runs the main queue, so tasks continue outside its passes.
class HostingController {
public:
    // Layout passes one layout() may take before it gives up on a layout that never settles.
    static constexpr std::size_t kMaxLayoutPasses = 16;

    // What a test reads of each node, in tree order (parents first).
    struct Record {
        std::type_index type;
        double opacity;
        bool inOverlay;
    };

    explicit HostingController(ProposedViewSize proposal = {});
    HostingController(const HostingController&) = delete;
    HostingController& operator=(const HostingController&) = delete;
    ~HostingController();

    // Stores a new root value and evaluates the tree.
    template <class V>
    void update(V root) {
        root_ = AnyView(std::move(root));
        evaluateRoot();
    }
    // Evaluates the tree again when a state changed since the last pass.
    void update();
    void tick(double now);
    void layout();

    // The root leaving and entering the screen, keeping its identities; appearing again runs
    // every onAppear action of the tree.
    void disappear() noexcept { visible_ = false; }
    void appear();

    const ProposedViewSize& proposal() const noexcept { return proposal_; }
    void setProposal(ProposedViewSize proposal) noexcept { proposal_ = proposal; }
    // The platform view that holds the hosted views; layout() gives it the root's size.
    const std::shared_ptr<UIView>& view() const noexcept { return view_; }
    std::vector<std::shared_ptr<UIView>> hostedViews() const;
    std::vector<Record> records() const;

    // Used by the primitives as the tree is evaluated.
    template <class V>
    void evaluate(const V& view, ViewNode& node);
    ViewNode& child(ViewNode& parent, std::size_t position, std::type_index type, ViewEnvironment environment);

private:
    template <class V>
    void evaluateNode(const V& view, ViewNode& node);
    void evaluateNode(const EmptyView&, ViewNode&) {}
    void evaluateNode(const AnyView& view, ViewNode& node) { view.model_->evaluate(*this, node); }
    template <class C>
    void evaluateNode(const ModifiedContent<C, OpacityModifier>& view, ViewNode& node);
    template <class C, class O>
    void evaluateNode(const ModifiedContent<C, OverlayModifier<O>>& view, ViewNode& node);
    template <class C>
    void evaluateNode(const ModifiedContent<C, OnAppearModifier>& view, ViewNode& node);
    template <class C, class T>
    void evaluateNode(const ModifiedContent<C, OnChangeModifier<T>>& view, ViewNode& node);
    template <class C>
    void evaluateNode(const TimelineView<C>& view, ViewNode& node);
    template <UIViewRepresentable R>
    void evaluateRepresentable(const R& representable, ViewNode& node);
    template <class T>
    void bindState(State<T>& state, ViewNode& node, std::size_t index);

    template <class V>
    void evaluateChild(const V& view, ViewNode& parent, std::size_t position, ViewEnvironment environment) {
        evaluate(view, child(parent, position, typeid(V), environment));
    }
    // Runs `evaluateChildren`, then releases the children it did not reach.
    void sweeping(ViewNode& node, const std::function<void()>& evaluateChildren);
    void release(ViewNode& node);
    void evaluateRoot();
    void runPendingActions();
    void collectTimelines(ViewNode& node, double now, std::vector<ViewNode*>& timelines);
    CGSize sizeOf(ViewNode& node, ProposedViewSize proposal);
    void place(ViewNode& node, ProposedViewSize proposal, CGPoint origin);
    bool invalidatedSinceAsked(const ViewNode& node) const;
    void appendRecords(const ViewNode& node, std::vector<Record>& records) const;
    void collectAppearActions(const ViewNode& node);

    ProposedViewSize proposal_;
    std::shared_ptr<UIView> view_;
    std::optional<AnyView> root_;
    std::unique_ptr<ViewNode> rootNode_;
    std::shared_ptr<bool> dirty_ = std::make_shared<bool>(false);
    std::vector<std::function<void()>> pending_;
    bool visible_ = true;
    double now_ = 0;
};

// Evaluation.

template <class V>
struct AnyView::Model final : AnyView::Concept {
    explicit Model(V v) : view(std::move(v)) {}
    std::type_index type() const override { return typeid(V); }
    void evaluate(HostingController& host, ViewNode& node) const override {
        host.evaluate(view, host.child(node, 0, typeid(V), node.environment));
    }
    V view;
};

template <class V>
void HostingController::evaluate(const V& view, ViewNode& node) {
    sweeping(node, [&] { evaluateNode(view, node); });
    node.fresh = false;
}

// A representable, or a view made of its body.
template <class V>
void HostingController::evaluateNode(const V& view, ViewNode& node) {
    if constexpr (UIViewRepresentable<V>) {
        evaluateRepresentable(view, node);
    } else {
        static_assert(requires(V& v) { v.body(); }, "a view is a primitive, a representable or has a body()");
        V bound = view;
        if constexpr (requires { bound.dynamicProperties(); }) {
            std::size_t index = 0;
            std::apply([&](auto&... states) { (bindState(states, node, index++), ...); }, bound.dynamicProperties());
        }
        evaluateChild(bound.body(), node, 0, node.environment);
    }
}

template <class C>
void HostingController::evaluateNode(const ModifiedContent<C, OpacityModifier>& view, ViewNode& node) {
    ViewEnvironment environment = node.environment;
    environment.opacity *= view.modifier.opacity;
    evaluateChild(view.content, node, 0, environment);
}

template <class C, class O>
void HostingController::evaluateNode(const ModifiedContent<C, OverlayModifier<O>>& view, ViewNode& node) {
    node.isOverlay = true;
    evaluateChild(view.content, node, 0, node.environment);
    ViewEnvironment environment = node.environment;
    environment.inOverlay = true;
    evaluateChild(view.modifier.content, node, 1, environment);
}

template <class C>
void HostingController::evaluateNode(const ModifiedContent<C, OnAppearModifier>& view, ViewNode& node) {
    node.appearAction = view.modifier.action;
    if (node.fresh && visible_ && node.appearAction) {
        pending_.push_back(node.appearAction);
    }
    evaluateChild(view.content, node, 0, node.environment);
}

template <class C, class T>
void HostingController::evaluateNode(const ModifiedContent<C, OnChangeModifier<T>>& view, ViewNode& node) {
    const T& value = view.modifier.value;
    if (!node.lastValue) {
        node.lastValue = std::make_shared<T>(value);
    } else if (auto& last = *std::static_pointer_cast<T>(node.lastValue); !(last == value)) {
        last = value;
        if (view.modifier.action) {
            pending_.push_back([action = view.modifier.action, value] { action(value); });
        }
    }
    evaluateChild(view.content, node, 0, node.environment);
}

template <class C>
void HostingController::evaluateNode(const TimelineView<C>& view, ViewNode& node) {
    node.schedule = view.schedule;
    node.updateTimeline = [content = view.content](HostingController& host, ViewNode& timeline, double date) {
        host.evaluateChild(content(TimelineViewContext{date}), timeline, 0, timeline.environment);
    };
    node.updateTimeline(*this, node, now_);
}

template <UIViewRepresentable R>
void HostingController::evaluateRepresentable(const R& representable, ViewNode& node) {
    using Context = UIViewRepresentableContext<R>;
    using ViewType = typename R::UIViewType;
    if (!node.view) {
        auto context = std::make_shared<Context>();
        context->coordinator = representable.makeCoordinator();
        std::shared_ptr<ViewType> made = representable.makeUIView(*context);
        if (!made) {
            throw std::logic_error(std::string("HostingController: makeUIView of ") + typeid(R).name() +
                                   " gave no view");
        }
        node.context = context;
        node.view = made;
        view_->addSubview(node.view);
    }
    const auto context = std::static_pointer_cast<Context>(node.context);
    auto& hosted = static_cast<ViewType&>(*node.view);
    representable.updateUIView(hosted, *context);
    if constexpr (SizingUIViewRepresentable<R>) {
        node.sizeThatFits = [representable, context, hosted = node.view](ProposedViewSize proposal) {
            return std::optional<CGSize>(
                representable.sizeThatFits(proposal, static_cast<ViewType&>(*hosted), *context));
        };
    } else {
        node.sizeThatFits = nullptr;
    }
}

template <class T>
void HostingController::bindState(State<T>& state, ViewNode& node, std::size_t index) {
    using Box = typename State<T>::Box;
    if (node.states.size() <= index) {
        node.states.resize(index + 1);
    }
    ViewNode::StateSlot& slot = node.states[index];
    if (slot.type != typeid(Box)) {
        auto box = std::make_shared<Box>(state.box_->value);
        box->dirty = dirty_;
        slot = ViewNode::StateSlot{typeid(Box), box};
    }
    state.box_ = std::static_pointer_cast<Box>(slot.box);
}

} // namespace tavelo
