#pragma once

#include "platform/uikit/UIView.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace tavelo {

// A control's state as a set of bits; normal is the empty set.
enum class UIControlState : std::uint64_t {
    normal = 0,
    highlighted = 1,
    disabled = 2,
    selected = 4,
};

// Control events as a set of bits.
enum class UIControlEvents : std::uint64_t {
    touchDown = 1,
    touchUpInside = 64,
    touchUpOutside = 128,
    valueChanged = 4096,
};

constexpr UIControlState operator|(UIControlState a, UIControlState b) noexcept {
    return static_cast<UIControlState>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}
constexpr UIControlEvents operator|(UIControlEvents a, UIControlEvents b) noexcept {
    return static_cast<UIControlEvents>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}

// Stand-in for the platform control: state, touch tracking and actions. A touch that reaches a
// control (UITouchInjector through a window) is tracked in this order:
// - begin: nothing when the control is disabled. Otherwise highlighted is set, beginTracking is
//   asked, and touchDown is sent; tracking goes on only when beginTracking answered true.
// - move, while tracking: highlighted follows whether the touch lies within the bounds, then
//   continueTracking is asked; tracking goes on only when it answered true.
// - end: highlighted is cleared; while tracking, endTracking runs and tracking ends; then
//   touchUpInside or touchUpOutside is sent by whether the touch lies within the bounds.
// - cancel: highlighted is cleared; while tracking, cancelTracking runs and tracking ends.
// A touch that stopped being tracked still clears the highlight at its end, and sends nothing.
// Actions are closures registered for a set of events; sendActions calls, in registration order,
// those whose set meets the events sent.
class UIControl : public UIView {
public:
    struct ActionToken {
        std::uint64_t id = 0;
    };

    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    virtual bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    UIControlState state() const;
    bool isTracking() const noexcept { return tracking_; }

    virtual bool beginTracking(const UITouch& touch, const UIEvent* event);
    virtual bool continueTracking(const UITouch& touch, const UIEvent* event);
    virtual void endTracking(const UITouch* touch, const UIEvent* event);
    virtual void cancelTracking(const UIEvent* event);

    ActionToken addAction(UIControlEvents events, std::function<void()> action);
    void removeAction(ActionToken token);
    void sendActions(UIControlEvents events);

    void touchBegan(const UITouch& touch, const UIEvent& event) override;
    void touchMoved(const UITouch& touch, const UIEvent& event) override;
    void touchEnded(const UITouch& touch, const UIEvent& event) override;
    void touchCancelled(const UITouch& touch, const UIEvent& event) override;

protected:
    explicit UIControl(const CGRect& frame = CGRect()) : UIView(frame) {}

private:
    struct Action {
        std::uint64_t id;
        UIControlEvents events;
        std::function<void()> action;
    };

    bool touchIsInside(const UITouch& touch) const;

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    std::vector<Action> actions_;
    std::uint64_t nextActionID_ = 1;
};

} // namespace tavelo
