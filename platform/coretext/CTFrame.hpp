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
        : _bounds(bounds), _lines(std::move(lines)), _origins(std::move(origins)), _visibleRange(visibleRange) {}

    // The rectangle the lines were laid out in (the path's bounding box).
    const CGRect& bounds() const noexcept { return _bounds; }
    const std::vector<CTLineRef>& lines() const noexcept { return _lines; }
    // Each line's origin (start of its baseline) relative to the bounds' origin, y up.
    const std::vector<CGPoint>& lineOrigins() const noexcept { return _origins; }
    // The characters the lines hold.
    CFRange visibleStringRange() const noexcept { return _visibleRange; }

    // Draws the glyph outlines into the context's user space, through its text matrix.
    void draw(CGContext& context) const;

private:
    CGRect _bounds;
    std::vector<CTLineRef> _lines;
    std::vector<CGPoint> _origins;
    CFRange _visibleRange;
};

using CTFrameRef = std::shared_ptr<const CTFrame>;

} // namespace tavelo
