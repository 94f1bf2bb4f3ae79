#pragma once

#include "platform/coregraphics/CGContext.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coretext/CTLine.hpp"

#include <memory>
#include <vector>

namespace tavelo {

// Lines placed in a rectangle. Drawing follows the platform: the foreground colour fills
// (black without one); a stroke width w (percent of the font size) draws only the stroke when
// positive and the fill then the stroke when negative, |w| / 100 × size wide in the stroke
// colour (the foreground colour without one), with the context's joins and caps.
class CTFrame {
public:
    CTFrame(CGRect bounds, std::vector<CTLineRef> lines, std::vector<CGPoint> origins, CFRange visibleRange)
        : bounds_(bounds), lines_(std::move(lines)), origins_(std::move(origins)), visibleRange_(visibleRange) {}

    // The rectangle the lines were laid out in (the path's bounding box).
    const CGRect& bounds() const noexcept { return bounds_; }
    const std::vector<CTLineRef>& lines() const noexcept { return lines_; }
    // Each line's origin (start of its baseline) relative to the bounds' origin, y up.
    const std::vector<CGPoint>& lineOrigins() const noexcept { return origins_; }
    // The characters the lines hold.
    CFRange visibleStringRange() const noexcept { return visibleRange_; }

    // Draws the glyph outlines into the context's user space, through its text matrix.
    void draw(CGContext& context) const;

private:
    CGRect bounds_;
    std::vector<CTLineRef> lines_;
    std::vector<CGPoint> origins_;
    CFRange visibleRange_;
};

using CTFrameRef = std::shared_ptr<const CTFrame>;

} // namespace tavelo
