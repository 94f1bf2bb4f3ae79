#pragma once

#include "platform/coregraphics/CGGeometry.hpp"

#include <memory>
#include <vector>

namespace tavelo {

class UIView;
class UIWindow;

// One finger on the screen: the view it went down in and where it is now, in its window.
class UITouch {
public:
    UITouch(std::shared_ptr<UIView> view, std::shared_ptr<UIWindow> window, CGPoint locationInWindow)
        : view_(std::move(view)), window_(std::move(window)), locationInWindow_(locationInWindow) {}

    // The point in `view`'s bounds coordinates, through the layer tree; the window's point when
    // there is no view.
    CGPoint location(const UIView* view) const;
    const std::shared_ptr<UIView>& view() const noexcept { return view_; }
    void setLocationInWindow(CGPoint location) noexcept { locationInWindow_ = location; }

private:
    std::shared_ptr<UIView> view_;
    std::shared_ptr<UIWindow> window_;
    CGPoint locationInWindow_;
};

// The touches of one event.
struct UIEvent {
    std::vector<std::shared_ptr<UITouch>> allTouches;
};

// Test input: one finger at a time, through a window. begin hit-tests the window and sends the
// touch to the view found (nothing happens when none is found); move, end and cancel go to that
// same view. Points are in the window's coordinates.
class UITouchInjector {
public:
    explicit UITouchInjector(std::shared_ptr<UIWindow> window) : window_(std::move(window)) {}

    // The view that received the touch, or null.
    std::shared_ptr<UIView> begin(CGPoint point);
    void move(CGPoint point);
    void end(CGPoint point);
    void cancel();
    // begin and end at one point.
    std::shared_ptr<UIView> tap(CGPoint point);

private:
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UITouch> touch_;
    UIEvent event_;
};

} // namespace tavelo
