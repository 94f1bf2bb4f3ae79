#pragma once

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIView.hpp"

namespace tavelo {

// The set-up every animation view shares and the hooks the platform's callbacks are routed into:
// layout reaches layoutAnimationLayer() after the view's own layout, a window change reaches
// windowDidChange(), and the application's background and foreground notifications reach the two
// animation hooks. The hooks do nothing here. commonInit() is the subclass's to call, once the
// view is owned by a shared_ptr (the observers hold the view weakly).
class TaveloAnimationViewBase : public UIView {
public:
    // Stores the mode, then asks for layout.
    void setContentMode(UIViewContentMode mode) override;
    void layoutSubviews() override;
    void didMoveToWindow() override;

    virtual void layoutAnimationLayer() {}
    virtual void windowDidChange() {}
    // Aspect-fit content, clipping to the bounds, and the two application observers. The view
    // holds the observations, so they go with it.
    virtual void commonInit();
    virtual void animationWillMoveToBackground() {}
    virtual void animationWillEnterForeground() {}

protected:
    explicit TaveloAnimationViewBase(const CGRect& frame = CGRect()) : UIView(frame) {}

private:
    NotificationCenter::Observation foregroundObservation_;
    NotificationCenter::Observation backgroundObservation_;
};

} // namespace tavelo
