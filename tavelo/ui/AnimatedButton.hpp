#pragma once

#include "tavelo/ui/AnimatedControl.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tavelo {

// An animated control that behaves as a button. Pressing plays the range stored for touch down,
// if any; releasing runs performAction when the touch lies inside the bounds, then plays the
// range stored for touch up inside or touch up outside, if any. A range plays once, from its
// start progress to its end, with no completion. At creation only touch up inside has a range,
// 0 to 1. The button is an accessibility element with the button trait.
class AnimatedButton : public AnimatedControl {
public:
    // A play range: from and to progress.
    using PlayRange = std::pair<CGFloat, CGFloat>;

    // AnimatedControl's two forms, made as this class or a subclass.
    template <class Button = AnimatedButton, class... Arguments>
    static std::shared_ptr<Button> make(Arguments&&... arguments) {
        return AnimatedControl::make<Button>(std::forward<Arguments>(arguments)...);
    }

    virtual const std::function<void()>& performAction() const { return performAction_; }
    virtual void setPerformAction(std::function<void()> action) { performAction_ = std::move(action); }
    // Stores the range for the events' raw value, replacing an earlier one.
    virtual void setPlayRange(CGFloat fromProgress, CGFloat toProgress, UIControlEvents event);
    // The range between the markers' progress times; nothing without an animation or when either
    // marker is unknown.
    virtual void setPlayRange(std::string_view fromMarker, std::string_view toMarker, UIControlEvents event);
    // Ranges by the raw value of control events.
    virtual const std::unordered_map<std::uint64_t, PlayRange>& rangesForEvents() const { return rangesForEvents_; }
    virtual void setRangesForEvents(std::unordered_map<std::uint64_t, PlayRange> ranges) {
        rangesForEvents_ = std::move(ranges);
    }

    // The platform's traits with the button trait.
    UIAccessibilityTraits accessibilityTraits() const override;

    // After AnimatedControl's: plays the touch-down range; always goes on tracking.
    bool beginTracking(const UITouch& touch, const UIEvent* event) override;
    // After AnimatedControl's: inside, performAction, then the touch-up-inside range; outside (or
    // without a touch), the touch-up-outside range.
    void endTracking(const UITouch* touch, const UIEvent* event) override;

protected:
    AnimatedButton(std::shared_ptr<const TaveloAnimation> animation, TaveloConfiguration configuration)
        : AnimatedControl(std::move(animation), std::move(configuration)) {}
    AnimatedButton() = default;

    // AnimatedControl's steps, then the button becomes an accessibility element.
    void finishCreation() override;

private:
    void playRange(UIControlEvents event);

    std::function<void()> performAction_;
    std::unordered_map<std::uint64_t, PlayRange> rangesForEvents_{
        {static_cast<std::uint64_t>(UIControlEvents::touchUpInside), PlayRange{0, 1}}};
};

} // namespace tavelo
