/*
 * Passes view events on to virtual hooks, running the UIView implementation first in each
 * override. Layout passes and window changes arrive through those overrides; commonInit() adds the
 * application's foreground and background notifications. Its setContentMode() call also requests a
 * first layout.
 */
#include "tavelo/playback/TaveloAnimationViewBase.hpp"

namespace tavelo {

void TaveloAnimationViewBase::setContentMode(UIViewContentMode mode) {
    UIView::setContentMode(mode);
    setNeedsLayout();
}

void TaveloAnimationViewBase::layoutSubviews() {
    UIView::layoutSubviews();
    layoutAnimationLayer();
}

void TaveloAnimationViewBase::didMoveToWindow() {
    UIView::didMoveToWindow();
    windowDidChange();
}

void TaveloAnimationViewBase::commonInit() {
    setContentMode(UIViewContentMode::scaleAspectFit);
    setClipsToBounds(true);
    const auto center = NotificationCenter::defaultCenter();
    // Empty while no shared_ptr owns the view, as in a constructor; lock() would then give null
    // and neither hook would run.
    const std::weak_ptr<UIView> weak = weak_from_this();
    // A view that is gone hears nothing; one that is alive is kept alive while it reacts.
    foregroundObservation_ = center->observe(UIApplicationWillEnterForegroundNotification, [weak](const Notification&) {
        if (const auto view = std::static_pointer_cast<TaveloAnimationViewBase>(weak.lock())) {
            view->animationWillEnterForeground();
        }
    });
    backgroundObservation_ = center->observe(UIApplicationDidEnterBackgroundNotification, [weak](const Notification&) {
        if (const auto view = std::static_pointer_cast<TaveloAnimationViewBase>(weak.lock())) {
            view->animationWillMoveToBackground();
        }
    });
}

} // namespace tavelo
