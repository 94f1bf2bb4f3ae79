#pragma once

#include "platform/uikit/UIView.hpp"

#include <optional>
#include <string>

namespace tavelo {

// Stand-in for the platform label: it keeps its text and preferred layout width, draws nothing
// and has no intrinsic size.
class UILabel : public UIView {
public:
    const std::optional<std::string>& text() const noexcept { return text_; }
    void setText(std::optional<std::string> text) { text_ = std::move(text); }
    // The width at which the label would wrap; 0 for none.
    CGFloat preferredMaxLayoutWidth() const noexcept { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(CGFloat width) noexcept { preferredMaxLayoutWidth_ = width; }

protected:
    explicit UILabel(const CGRect& frame = CGRect()) : UIView(frame) {}

private:
    std::optional<std::string> text_;
    CGFloat preferredMaxLayoutWidth_ = 0;
};

} // namespace tavelo
