/*
 * Turns a flat list of gradient numbers into colour and alpha stops and paints them into a
 * context. drawGradient first clips the context by a grey mask if some alpha is below 1, then
 * paints the colours. Mask and colours both go through drawKind, so they share one geometry and
 * line up. The added clip stays on the context afterwards, since nothing here saves or restores
 * its state.
 */
#include "tavelo/mainthread/GradientDrawing.hpp"

#include "platform/coregraphics/CGColorSpace.hpp"
#include "platform/coregraphics/CGGradient.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelo {

GradientStops::GradientStops(std::span<const CGFloat> data, std::int64_t numberOfColors) {
    const CGColorSpaceRef space = TaveloConfiguration::shared().colorSpace;
    const CGColorSpaceRef gray = CGColorSpaceCreateDeviceGray();
    const std::size_t size = data.size();
    // Beyond the data every stop would be skipped; clamping keeps 4·n from overflowing.
    const std::size_t colorStops =
        static_cast<std::size_t>(std::clamp<std::int64_t>(numberOfColors, 0, static_cast<std::int64_t>(size / 4 + 1)));
    for (std::size_t i = 0; i < colorStops; ++i) {
        const std::size_t j = 4 * i;
        if (j + 3 >= size) break;
        const std::array<CGFloat, 4> rgba{data[j + 1], data[j + 2], data[j + 3], 1};
        colors.push_back(CGColorCreate(space, rgba));
        colorLocations.push_back(data[j]);
    }
    // Alpha pairs begin right after the declared colour stops: with 12 numbers and 2 colours, the
    // colours start at 0 and 4 and the alpha pairs at 8 and 10.
    for (std::size_t j = 4 * colorStops; j + 1 < size; j += 2) {
        alphaLocations.push_back(data[j]);
        // The alpha becomes a grey level, because clipping to a grey image lets paint through by
        // brightness: 0 hides, 1 shows.
        const std::array<CGFloat, 2> level{data[j + 1], 1};
        alphaColors.push_back(CGColorCreate(gray, level));
        if (data[j + 1] < 1) needsMask = true;
    }
}

namespace {

void drawKind(CGContext& context, const CGGradient& gradient, const GradientValues& values) {
    const auto extended =
        CGGradientDrawingOptions::drawsBeforeStartLocation | CGGradientDrawingOptions::drawsAfterEndLocation;
    if (values.type == GradientType::linear) {
        context.drawLinearGradient(gradient, values.start, values.end, extended);
    } else {
        // The end point only sets the radius: start (0, 0) and end (3, 4) give 5.
        const CGFloat radius = std::hypot(values.end.x - values.start.x, values.end.y - values.start.y);
        context.drawRadialGradient(gradient, values.start, 0, values.start, radius, extended);
    }
}

} // namespace

void drawGradient(CGContext& context, const GradientValues& values, const GradientStops& stops) {
    if (stops.needsMask) {
        const CGColorSpaceRef gray = CGColorSpaceCreateDeviceGray();
        const CGGradientRef maskGradient = CGGradient::make(gray, stops.alphaColors, stops.alphaLocations);
        if (!maskGradient) return;
        // One 8-bit grey sample per pixel, so a row takes as many bytes as the context is wide.
        const CGContextRef mask =
            CGContext::make(context.width(), context.height(), 8, context.width(), gray, CGImageAlphaInfo::none);
        if (!mask) return;
        mask->concatenate(CGAffineTransform{1, 0, 0, -1, 0, static_cast<CGFloat>(mask->height())});
        mask->concatenate(context.ctm());
        drawKind(*mask, *maskGradient, values);
        if (const CGImageRef image = mask->makeImage()) context.clip(context.boundingBoxOfClipPath(), *image);
    }
    const CGGradientRef gradient =
        CGGradient::make(TaveloConfiguration::shared().colorSpace, stops.colors, stops.colorLocations);
    if (!gradient) return;
    drawKind(context, *gradient, values);
}

} // namespace tavelo
