#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "platform/coregraphics/CGColorSpace.hpp"

#include <memory>
#include <span>
#include <vector>

namespace tavelo {

class CGGradient;
using CGGradientRef = std::shared_ptr<const CGGradient>;

enum class CGGradientDrawingOptions : unsigned {
    none = 0,
    drawsBeforeStartLocation = 1,
    drawsAfterEndLocation = 2,
};

constexpr CGGradientDrawingOptions operator|(CGGradientDrawingOptions a, CGGradientDrawingOptions b) noexcept {
    return static_cast<CGGradientDrawingOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(CGGradientDrawingOptions set, CGGradientDrawingOptions option) noexcept {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

// Colour stops in a colour space, interpolated unpremultiplied between the stops.
class CGGradient {
public:
    // A stop in the gradient's space: grey spaces keep their level in `components[0]`.
    struct Stop {
        CGFloat location = 0;
        CGFloat components[3] = {0, 0, 0};
        CGFloat alpha = 1;
    };

    // CGGradient(colorsSpace:colors:locations:). Empty locations mean evenly spaced stops.
    // Null without a space or colours, when a colour cannot be converted into the space, when
    // the location count differs from the colour count, or when a location is not finite.
    // Locations are clamped to [0, 1].
    static CGGradientRef make(const CGColorSpaceRef& space, std::span<const CGColorRef> colors,
                              std::span<const CGFloat> locations = {});

    const CGColorSpaceRef& colorSpace() const noexcept { return space_; }
    const std::vector<Stop>& stops() const noexcept { return stops_; }

    CGGradient(CGColorSpaceRef space, std::vector<Stop> stops) : space_(std::move(space)), stops_(std::move(stops)) {}

private:
    CGColorSpaceRef space_;
    std::vector<Stop> stops_;
};

} // namespace tavelo
