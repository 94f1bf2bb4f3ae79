/*
 * Draws laid-out text as shapes: the glyph outlines of a run are gathered into one path, which is
 * filled, stroked or both according to the run's attributes. Lines and origins are paired by
 * index, as are a run's glyphs and positions, so these lists must match in length. Runs whose font
 * has no face are skipped.
 */
#include "platform/coretext/CTFrame.hpp"

#include <cmath>

namespace tavelo {

namespace {

const CGColorRef& black() {
    static const CGColorRef color = [] {
        const CGFloat components[] = {0, 0, 0, 1};
        return CGColor::create(CGColorSpace::named(CGColorSpace::deviceRGB), components);
    }();
    return color;
}

CGColorRef colorAttribute(const NSAttributes& attributes, std::string_view name) {
    const auto* color = NSAttributeGet<CGColorRef>(attributes, name);
    return color ? *color : nullptr;
}

} // namespace

void CTFrame::draw(CGContext& context) const {
    const CGAffineTransform textMatrix = context.textMatrix();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const CGPoint origin{bounds_.minX() + origins_[i].x, bounds_.minY() + origins_[i].y};
        for (const CTRun& run : lines_[i]->glyphRuns) {
            const auto& face = run.font->face();
            if (!face || run.glyphs.empty()) {
                continue;
            }
            const NSAttributes& attributes = *run.attributes;
            const CGFloat* strokeValue = NSAttributeGet<CGFloat>(attributes, NSStrokeWidthAttributeName);
            // A NaN would fail the fill test below yet pass the stroke test, so non-finite widths
            // become 0, which is a plain fill.
            const CGFloat strokeWidth = strokeValue && std::isfinite(*strokeValue) ? *strokeValue : 0;
            CGColorRef foreground = colorAttribute(attributes, NSForegroundColorAttributeName);
            if (!foreground) {
                foreground = black();
            }

            auto path = CGMutablePath::make();
            const CGAffineTransform units = run.font->unitsToPoints();
            const CGAffineTransform toUser = textMatrix.concatenating(CGAffineTransform::translation(origin.x, origin.y));
            for (std::size_t g = 0; g < run.glyphs.size(); ++g) {
                const CGPoint at = run.positions[g];
                // The order matters: font units become points, move to the glyph's position, pass
                // through the text matrix and only then shift to the line's origin. The text
                // matrix thus affects positions within the line but not where the line starts.
                path->addPath(*face->outline(run.glyphs[g]),
                              units.concatenating(CGAffineTransform::translation(at.x, at.y)).concatenating(toUser));
            }
            if (path->isEmpty()) {
                continue;
            }
            // Keeps this run's colours and line width from reaching the next run or the caller.
            context.saveGState();
            if (strokeWidth <= 0) {
                context.beginPath();
                context.addPath(*path);
                context.setFillColor(foreground);
                context.fillPath();
            }
            if (strokeWidth != 0) {
                CGColorRef strokeColor = colorAttribute(attributes, NSStrokeColorAttributeName);
                context.beginPath();
                context.addPath(*path);
                // At size 20, a width of -3 fills and then strokes 0.6 wide, while 3 gives the
                // same stroke without the fill.
                context.setLineWidth(std::fabs(strokeWidth) / 100 * run.font->size());
                context.setStrokeColor(strokeColor ? strokeColor : foreground);
                context.strokePath();
            }
            context.restoreGState();
        }
    }
}

} // namespace tavelo
