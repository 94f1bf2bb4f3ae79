/*
 * Plays one finger against a window's views. Starting a touch resets the event, hit-tests the
 * window and stores a touch for the view found; the later phases reuse that stored touch and
 * event, so they do nothing until a start has found a view.
 */
#include "platform/uikit/UITouch.hpp"

#include "platform/uikit/UIView.hpp"

namespace tavelo {

CGPoint UITouch::location(const UIView* view) const {
    if (!view || !window_) {
        return locationInWindow_;
    }
    return view->layer()->convertFrom(locationInWindow_, window_->layer().get());
}

std::shared_ptr<UIView> UITouchInjector::begin(CGPoint point) {
    event_ = UIEvent{};
    touch_.reset();
    // The event is still empty of touches while the hit test runs; the touch is added once a view
    // is known.
    auto hit = window_->hitTest(point, &event_);
    if (!hit) {
        return nullptr;
    }
    touch_ = std::make_shared<UITouch>(hit, window_, point);
    event_.allTouches = {touch_};
    hit->touchBegan(*touch_, event_);
    return hit;
}

void UITouchInjector::move(CGPoint point) {
    if (!touch_) return;
    touch_->setLocationInWindow(point);
    touch_->view()->touchMoved(*touch_, event_);
}

void UITouchInjector::end(CGPoint point) {
    if (!touch_) return;
    touch_->setLocationInWindow(point);
    // Emptying touch_ before the handler runs means a touch begun from inside the handler is not
    // wiped afterwards; the local keeps this one alive for the call.
    const auto touch = std::exchange(touch_, nullptr);
    touch->view()->touchEnded(*touch, event_);
}

void UITouchInjector::cancel() {
    if (!touch_) return;
    const auto touch = std::exchange(touch_, nullptr);
    touch->view()->touchCancelled(*touch, event_);
}

std::shared_ptr<UIView> UITouchInjector::tap(CGPoint point) {
    auto hit = begin(point);
    end(point);
    return hit;
}

} // namespace tavelo
