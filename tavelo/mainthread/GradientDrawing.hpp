#pragma once

#include "platform/coregraphics/CGContext.hpp"
#include "tavelo/model/GradientShapeItem.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace tavelo {

// A gradient's data as stops: `numberOfColors` colour stops of four numbers (location, red,
// green, blue), then alpha stops of two (location, alpha). Only whole stops are read: a cut
// short last stop, an alpha stop without its value, or a count that is negative or beyond the
// data reads nothing outside the list.
struct GradientStops {
    GradientStops(std::span<const CGFloat> data, std::int64_t numberOfColors);

    std::vector<CGColorRef> colors;
    std::vector<CGFloat> colorLocations;
    std::vector<CGColorRef> alphaColors;
    std::vector<CGFloat> alphaLocations;
    // Some alpha stop is below 1: the colours are drawn through a grey transparency mask.
    bool needsMask = false;
};

// A gradient's geometry and data, as the gradient painters keep them.
struct GradientValues {
    CGPoint start;
    CGPoint end;
    std::int64_t numberOfColors = 0;
    std::vector<CGFloat> colors;
    GradientType type = GradientType::none;
};

// Paints the gradient over the context's clip: the transparency mask first when one is needed,
// then the colours, linear from start to end for `linear` and radial around start (out to end)
// for every other type, extended beyond both ends. Nothing is painted when a gradient or the
// mask cannot be made.
void drawGradient(CGContext& context, const GradientValues& values, const GradientStops& stops);

} // namespace tavelo
