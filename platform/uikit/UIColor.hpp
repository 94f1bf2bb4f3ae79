#pragma once

#include "platform/coregraphics/CGColor.hpp"

#include <memory>

namespace tavelo {

class UIColor;
using UIColorRef = std::shared_ptr<const UIColor>;

// An immutable platform colour over a CGColor. Colours made from components live in sRGB.
class UIColor {
public:
    static UIColorRef make(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static UIColorRef make(CGFloat white, CGFloat alpha);
    // Null for no colour.
    static UIColorRef make(CGColorRef color);

    const CGColorRef& cgColor() const noexcept { return color_; }

    // getRed(_:green:blue:alpha:): fills the four components and tells whether the colour could
    // give them; grey colours give their level three times. The outputs are untouched on failure.
    bool getRed(CGFloat& red, CGFloat& green, CGFloat& blue, CGFloat& alpha) const noexcept;

    explicit UIColor(CGColorRef color) : color_(std::move(color)) {}

private:
    CGColorRef color_;
};

} // namespace tavelo
