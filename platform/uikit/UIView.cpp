/*
 * Keeps a tree of views in step with a tree of layers and runs hit testing, touch forwarding,
 * layout and fitting over it. Hierarchy changes relink views and layers first and then compare the
 * window before and after, to decide whether the subtree hears of a move. Layout enters from the
 * backing layer, which calls back into the view, and both layout and fitting rest on the same test
 * of whether a subview is pinned to its superview.
 */
#include "platform/uikit/UIView.hpp"

#include "platform/uikit/UITouch.hpp"

#include <algorithm>
#include <atomic>

namespace tavelo {

// The view's layer: its layout pass lays the view out. It points back at the view without owning
// it; the view clears the link when it goes, so a layer that outlives its view lays out as a
// plain layer.
class UIView::BackingLayer final : public CALayer {
public:
    explicit BackingLayer(UIView* view) : view_(view) {}

    void detach() noexcept { view_ = nullptr; }

    void layoutSublayers() override {
        CALayer::layoutSublayers();
        if (!view_) return;
        // Keep the view alive while it lays out, unless it is still being made.
        const std::shared_ptr<UIView> keep = view_->weak_from_this().lock();
        view_->layoutSubviews();
    }

private:
    UIView* view_;
};

namespace {
std::atomic<std::uint64_t> fittingPassCount{0};
} // namespace

// backing_ and layer_ share one object: backing_ keeps the concrete type that detach needs, and
// layer_ is what callers see. The member order matters, since layer_ is initialised from backing_.
UIView::UIView(const CGRect& frame)
    : backing_(std::make_shared<BackingLayer>(this)), layer_(backing_) {
    layer_->setFrame(frame);
}

// Others may still hold the layer through a shared_ptr; without this its next layout pass would
// follow a dangling view pointer.
UIView::~UIView() { backing_->detach(); }

void UIView::setContentMode(UIViewContentMode mode) { contentMode_ = mode; }

// Hierarchy.

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    if (!view || dynamic_cast<const UIWindow*>(view.get())) {
        return;
    }
    // The walk starts at this view, so it refuses both the view itself and its ancestors. Since
    // subviews are owned, accepting one would make an ownership cycle and an endless superview
    // chain.
    for (const UIView* ancestor = this; ancestor; ancestor = ancestor->superview_.lock().get()) {
        if (ancestor == view.get()) return;
    }
    // Read before the links change, because notifyWindowChange compares it with the window found
    // afterwards.
    const std::shared_ptr<UIWindow> before = view->window();
    if (auto old = view->superview_.lock()) {
        std::erase(old->subviews_, view);
    }
    view->superview_ = weak_from_this();
    subviews_.push_back(view);
    layer_->addSublayer(view->layer_);
    view->notifyWindowChange(before);
}

void UIView::removeFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) {
        return;
    }
    // The parent's list may hold the last owning reference, so without this the erase could
    // destroy the view while its own method is still running.
    const std::shared_ptr<UIView> keep = shared_from_this();
    const std::shared_ptr<UIWindow> before = window();
    std::erase(parent->subviews_, keep);
    superview_.reset();
    layer_->removeFromSuperlayer();
    notifyWindowChange(before);
}

std::shared_ptr<UIWindow> UIView::window() const {
    // Null while the view is still being made: it has no superview then.
    std::shared_ptr<const UIView> top = weak_from_this().lock();
    while (top) {
        auto parent = top->superview_.lock();
        if (!parent) break;
        top = std::move(parent);
    }
    // The cast gives null when the topmost view is not a window, so a detached tree has no window.
    return std::dynamic_pointer_cast<UIWindow>(std::const_pointer_cast<UIView>(top));
}

void UIView::notifyWindowChange(const std::shared_ptr<UIWindow>& before) {
    // Moving a view between two superviews in one window leaves the window equal, and
    // didMoveToWindow is not called.
    if (window() != before) {
        moveToWindow();
    }
}

void UIView::moveToWindow() {
    didMoveToWindow();
    // A snapshot: didMoveToWindow may change the subviews.
    const auto subviews = subviews_;
    for (const auto& subview : subviews) {
        subview->moveToWindow();
    }
}

// Touches.

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, const UIEvent* event) {
    // The bounds test comes before the subviews are tried, so by default a subview's part that
    // sticks out of this view cannot be hit.
    if (isHidden() || !userInteractionEnabled_ || !pointInside(point, event)) {
        return nullptr;
    }
    // Front to back: the last subview is on top. Points go through the layer tree, which holds
    // the subviews' layers wherever they were moved.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const std::shared_ptr<UIView> subview = *it;
        if (auto hit = subview->hitTest(subview->layer_->convertFrom(point, layer_.get()), event)) {
            return hit;
        }
    }
    // No subview took the point, so this view is the hit itself.
    return shared_from_this();
}

bool UIView::pointInside(CGPoint point, const UIEvent*) const { return bounds().contains(point); }

// The default handlers climb the superview chain with the same touch and event; a touch nobody
// overrides ends quietly at the top.
void UIView::touchBegan(const UITouch& touch, const UIEvent& event) {
    if (auto parent = superview()) parent->touchBegan(touch, event);
}

void UIView::touchMoved(const UITouch& touch, const UIEvent& event) {
    if (auto parent = superview()) parent->touchMoved(touch, event);
}

void UIView::touchEnded(const UITouch& touch, const UIEvent& event) {
    if (auto parent = superview()) parent->touchEnded(touch, event);
}

void UIView::touchCancelled(const UITouch& touch, const UIEvent& event) {
    if (auto parent = superview()) parent->touchCancelled(touch, event);
}

// Layout.

void UIView::layoutSubviews() {
    for (const auto& subview : subviews_) {
        if (subview->isPinnedToSuperview()) {
            subview->setFrame(bounds());
        }
    }
}

// True only when this view's own constraints tie top, bottom, leading and trailing to the current
// superview; three edges are not enough. Constraints to other views are passed over, and a view
// that still translates its autoresizing mask never counts as pinned.
bool UIView::isPinnedToSuperview() const {
    const auto parent = superview_.lock();
    if (translatesMask_ || !parent) {
        return false;
    }
    bool edges[4] = {false, false, false, false};
    for (const auto& constraint : constraints_) {
        if (constraint->secondItem() == parent) {
            edges[static_cast<int>(constraint->firstAttribute()) - static_cast<int>(NSLayoutAttribute::top)] = true;
        }
    }
    return std::all_of(std::begin(edges), std::end(edges), [](bool pinned) { return pinned; });
}

// Fitting.

std::optional<CGFloat> UIView::naturalLength(UILayoutConstraintAxis axis) const {
    const CGSize intrinsic = intrinsicContentSize();
    const CGFloat own = axis == UILayoutConstraintAxis::horizontal ? intrinsic.width : intrinsic.height;
    if (own != noIntrinsicMetric) {
        return own;
    }
    std::optional<CGFloat> largest;
    for (const auto& subview : subviews_) {
        if (!subview->isPinnedToSuperview()) continue;
        if (const auto length = subview->naturalLength(axis); length && (!largest || *length > *largest)) {
            largest = length;
        }
    }
    return largest;
}

CGSize UIView::systemLayoutSizeFitting(CGSize target, UILayoutPriority horizontalPriority,
                                       UILayoutPriority verticalPriority) const {
    ++fittingPassCount;
    // Both comparisons are strict, so a tie in priority keeps the natural size. For a natural
    // length of 100, a target of 60 gives 100 at priority 750 and 60 at 1000; a target of 150
    // gives 100 at priority 250 and 150 at 1000.
    const auto fit = [&](UILayoutConstraintAxis axis, CGFloat wanted, UILayoutPriority priority) {
        const std::optional<CGFloat> natural = naturalLength(axis);
        if (!natural) return wanted;
        if (wanted < *natural) return priority > contentCompressionResistancePriority(axis) ? wanted : *natural;
        if (wanted > *natural) return priority > contentHuggingPriority(axis) ? wanted : *natural;
        return *natural;
    };
    return {fit(UILayoutConstraintAxis::horizontal, target.width, horizontalPriority),
            fit(UILayoutConstraintAxis::vertical, target.height, verticalPriority)};
}

std::uint64_t UIView::fittingPasses() noexcept { return fittingPassCount.load(); }

} // namespace tavelo
