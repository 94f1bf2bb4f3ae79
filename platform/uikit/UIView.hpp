#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/quartzcore/CALayer.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIAccessibility.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavelo {

class UIView;
class UIWindow;
class UITouch;
struct UIEvent;

// How a view lays out its content when its bounds change. The raw values are the platform's;
// any other raw value can still be held (static_cast), and views decide what it means.
enum class UIViewContentMode : std::int64_t {
    scaleToFill = 0,
    scaleAspectFit = 1,
    scaleAspectFill = 2,
    redraw = 3,
    center = 4,
    top = 5,
    bottom = 6,
    left = 7,
    right = 8,
    topLeft = 9,
    topRight = 10,
    bottomLeft = 11,
    bottomRight = 12,
};

// Stand-in for the platform view, the least the library asks of it. Rules:
// - Views are made by UIView::make (or a subclass's own factory built on it) and held by
//   shared_ptr: subviews are owned, the superview is weak.
// - Each view owns a backing layer. The view's geometry is the layer's (frame, bounds), clipping
//   is the layer's masksToBounds, and the layer's layout pass (the render server's, or
//   layoutIfNeeded) calls the view's layoutSubviews. The layer keeps no view alive: once the
//   view is gone its layer lays out as a plain layer.
// - addSubview puts the subview's layer under this view's layer. The subview's layer may then be
//   moved under another layer and stays there; removeFromSuperview takes it from wherever it is.
// - A view's window is the UIWindow at the top of its superview chain. didMoveToWindow runs on a
//   view and all its subviews, parents first, whenever their window changes, after the superview
//   link is set.
// - Layout: layoutSubviews lays out the subviews pinned by constraints (NSLayoutConstraint.hpp
//   gives the rule); a subclass that overrides it calls it first.
// - Fitting (systemLayoutSizeFitting), per dimension: the natural size is the view's intrinsic
//   size, else the largest natural size of its subviews pinned on all four edges, else none.
//   With none the target is the answer. A target below the natural size wins only at a priority
//   above the compression resistance (750), one above it only above the hugging (250);
//   otherwise the natural size stands. Every call is one fitting pass, counted process-wide.
// - Touches: hitTest finds the deepest view under a point, front to back, skipping hidden views
//   and views without user interaction together with their subviews. The touch handlers pass a
//   touch on to the superview unless a view (a control) overrides them.
// - Main thread only.
class UIView : public std::enable_shared_from_this<UIView> {
public:
    // An intrinsic size component that the view does not have.
    static constexpr CGFloat noIntrinsicMetric = -1;
    // The fitting target that asks for the smallest size.
    static constexpr CGSize layoutFittingCompressedSize{0, 0};

    // Makes a view of type V (UIView or a subclass whose constructor is reachable from here:
    // public or protected) from its constructor's arguments.
    template <class V = UIView, class... Args>
    static std::shared_ptr<V> make(Args&&... args) {
        struct Made final : V {
            explicit Made(Args&&... made) : V(std::forward<Args>(made)...) {}
        };
        return std::make_shared<Made>(std::forward<Args>(args)...);
    }

    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;
    virtual ~UIView();

    const std::shared_ptr<CALayer>& layer() const noexcept { return layer_; }

    // Geometry, the layer's.
    CGRect frame() const noexcept { return layer_->frame(); }
    void setFrame(const CGRect& frame) { layer_->setFrame(frame); }
    const CGRect& bounds() const noexcept { return layer_->bounds(); }
    void setBounds(const CGRect& bounds) { layer_->setBounds(bounds); }

    UIViewContentMode contentMode() const noexcept { return contentMode_; }
    virtual void setContentMode(UIViewContentMode mode);
    bool clipsToBounds() const noexcept { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    bool isHidden() const noexcept { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    bool isUserInteractionEnabled() const noexcept { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) noexcept { userInteractionEnabled_ = enabled; }

    // Touches. `point` is in this view's bounds coordinates.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, const UIEvent* event);
    virtual bool pointInside(CGPoint point, const UIEvent* event) const;
    virtual void touchBegan(const UITouch& touch, const UIEvent& event);
    virtual void touchMoved(const UITouch& touch, const UIEvent& event);
    virtual void touchEnded(const UITouch& touch, const UIEvent& event);
    virtual void touchCancelled(const UITouch& touch, const UIEvent& event);

    // Hierarchy.
    // Appends `view` on top of the subviews, taking it from its old superview. A null view, the
    // view itself, one of its ancestors and a window are ignored.
    void addSubview(const std::shared_ptr<UIView>& view);
    void removeFromSuperview();
    const std::vector<std::shared_ptr<UIView>>& subviews() const noexcept { return subviews_; }
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    std::shared_ptr<UIWindow> window() const;
    virtual void didMoveToWindow() {}

    // Layout.
    virtual void layoutSubviews();
    virtual void setNeedsLayout() { layer_->setNeedsLayout(); }
    // Lays out this view's layer tree now, where it is marked.
    virtual void layoutIfNeeded() { layer_->layoutIfNeeded(); }
    bool needsLayout() const noexcept { return layer_->needsLayout(); }

    // The size the content asks for; noIntrinsicMetric in a dimension it does not ask for.
    virtual CGSize intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }
    // Tells that intrinsicContentSize changed; each call counts, and a host that shows the view
    // asks for its size again when the count moved.
    virtual void invalidateIntrinsicContentSize() { ++intrinsicContentSizeInvalidations_; }
    std::uint64_t intrinsicContentSizeInvalidations() const noexcept { return intrinsicContentSizeInvalidations_; }

    // Auto Layout.
    bool translatesAutoresizingMaskIntoConstraints() const noexcept { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates) noexcept { translatesMask_ = translates; }
    NSLayoutXAxisAnchor leadingAnchor() { return {weak_from_this(), NSLayoutAttribute::leading}; }
    NSLayoutXAxisAnchor trailingAnchor() { return {weak_from_this(), NSLayoutAttribute::trailing}; }
    NSLayoutYAxisAnchor topAnchor() { return {weak_from_this(), NSLayoutAttribute::top}; }
    NSLayoutYAxisAnchor bottomAnchor() { return {weak_from_this(), NSLayoutAttribute::bottom}; }
    // The active constraints whose first view is this one.
    const std::vector<NSLayoutConstraintRef>& constraints() const noexcept { return constraints_; }
    UILayoutPriority contentHuggingPriority(UILayoutConstraintAxis) const noexcept {
        return UILayoutPriority::defaultLow;
    }
    UILayoutPriority contentCompressionResistancePriority(UILayoutConstraintAxis) const noexcept {
        return UILayoutPriority::defaultHigh;
    }
    CGSize systemLayoutSizeFitting(CGSize target, UILayoutPriority horizontalPriority,
                                   UILayoutPriority verticalPriority) const;
    // Fitting passes made so far, by all views.
    static std::uint64_t fittingPasses() noexcept;

    // Accessibility.
    virtual bool isAccessibilityElement() const { return accessibilityElement_; }
    virtual void setIsAccessibilityElement(bool element) { accessibilityElement_ = element; }
    virtual std::optional<std::string> accessibilityLabel() const { return accessibilityLabel_; }
    virtual void setAccessibilityLabel(std::optional<std::string> label) { accessibilityLabel_ = std::move(label); }
    virtual std::optional<std::string> accessibilityValue() const { return accessibilityValue_; }
    virtual void setAccessibilityValue(std::optional<std::string> value) { accessibilityValue_ = std::move(value); }
    virtual UIAccessibilityTraits accessibilityTraits() const { return accessibilityTraits_; }
    virtual void setAccessibilityTraits(UIAccessibilityTraits traits) { accessibilityTraits_ = traits; }

protected:
    explicit UIView(const CGRect& frame = CGRect());

private:
    friend class NSLayoutConstraint;
    class BackingLayer;

    bool isPinnedToSuperview() const;
    std::optional<CGFloat> naturalLength(UILayoutConstraintAxis axis) const;

    void notifyWindowChange(const std::shared_ptr<UIWindow>& before);
    void moveToWindow();

    std::shared_ptr<BackingLayer> backing_;
    std::shared_ptr<CALayer> layer_;
    UIViewContentMode contentMode_ = UIViewContentMode::scaleToFill;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::weak_ptr<UIView> superview_;
    std::uint64_t intrinsicContentSizeInvalidations_ = 0;
    bool userInteractionEnabled_ = true;
    bool translatesMask_ = true;
    std::vector<NSLayoutConstraintRef> constraints_;
    bool accessibilityElement_ = false;
    std::optional<std::string> accessibilityLabel_;
    std::optional<std::string> accessibilityValue_;
    UIAccessibilityTraits accessibilityTraits_ = UIAccessibilityTraits::none;
};

// The top of a view hierarchy: a view that never has a superview. Tests attach its layer to a
// render server and tick it to run the layout pass.
class UIWindow : public UIView {
protected:
    explicit UIWindow(const CGRect& frame = CGRect()) : UIView(frame) {}
};

} // namespace tavelo
