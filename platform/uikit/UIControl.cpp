/*
 * Turns touch callbacks into highlight changes, tracking hooks and events sent to registered
 * closures. The tracking flag carries the decision from one callback to the next: touchBegan sets
 * it from beginTracking, touchMoved may drop it, and the end or cancel clears it. Subclasses steer
 * this by overriding the hooks, whose defaults keep tracking and do nothing else.
 */
#include "platform/uikit/UIControl.hpp"

#include "platform/uikit/UITouch.hpp"

namespace tavelo {

UIControlState UIControl::state() const {
    // Read through the virtual getters, so a subclass override shows in the result. Highlighted
    // and selected together give 1 | 4 = 5.
    std::uint64_t bits = 0;
    if (isHighlighted()) bits |= static_cast<std::uint64_t>(UIControlState::highlighted);
    if (!isEnabled()) bits |= static_cast<std::uint64_t>(UIControlState::disabled);
    if (isSelected()) bits |= static_cast<std::uint64_t>(UIControlState::selected);
    return static_cast<UIControlState>(bits);
}

bool UIControl::beginTracking(const UITouch&, const UIEvent*) { return true; }

bool UIControl::continueTracking(const UITouch&, const UIEvent*) { return true; }

void UIControl::endTracking(const UITouch*, const UIEvent*) {}

void UIControl::cancelTracking(const UIEvent*) {}

// Actions.

UIControl::ActionToken UIControl::addAction(UIControlEvents events, std::function<void()> action) {
    // Ids count up from 1, so a default token, with id 0, removes nothing.
    const ActionToken token{nextActionID_++};
    actions_.push_back(Action{token.id, events, std::move(action)});
    return token;
}

void UIControl::removeAction(ActionToken token) {
    std::erase_if(actions_, [&](const Action& action) { return action.id == token.id; });
}

void UIControl::sendActions(UIControlEvents events) {
    // A snapshot: an action may add or remove actions.
    const auto actions = actions_;
    // An action removed during the loop still runs this time, and one added waits for the next
    // send.
    for (const Action& action : actions) {
        // One shared bit is enough: an action for 64 | 128 = 192 runs on 64. Empty closures are
        // skipped, since calling one would throw.
        if ((static_cast<std::uint64_t>(action.events) & static_cast<std::uint64_t>(events)) != 0 && action.action) {
            action.action();
        }
    }
}

// Tracking.

bool UIControl::touchIsInside(const UITouch& touch) const { return bounds().contains(touch.location(this)); }

void UIControl::touchBegan(const UITouch& touch, const UIEvent& event) {
    if (!isEnabled()) {
        return;
    }
    setHighlighted(true);
    tracking_ = beginTracking(touch, &event);
    sendActions(UIControlEvents::touchDown);
}

void UIControl::touchMoved(const UITouch& touch, const UIEvent& event) {
    if (!tracking_) {
        return;
    }
    setHighlighted(touchIsInside(touch));
    tracking_ = continueTracking(touch, &event);
}

void UIControl::touchEnded(const UITouch& touch, const UIEvent& event) {
    setHighlighted(false);
    if (!tracking_) {
        return;
    }
    endTracking(&touch, &event);
    // Cleared between the hook and the event: endTracking still sees isTracking as true, the
    // actions see false.
    tracking_ = false;
    sendActions(touchIsInside(touch) ? UIControlEvents::touchUpInside : UIControlEvents::touchUpOutside);
}

void UIControl::touchCancelled(const UITouch&, const UIEvent& event) {
    setHighlighted(false);
    if (!tracking_) {
        return;
    }
    cancelTracking(&event);
    tracking_ = false;
}

} // namespace tavelo
