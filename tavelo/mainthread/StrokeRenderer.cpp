/*
 * Holds stroke settings and paints them by one of two routes: configureShapeLayer copies them onto
 * a shape layer, while draw applies them to a context and strokes its current path. Both routes
 * translate caps and joins through cgLineCap and cgLineJoin, so they agree on the fallbacks. The
 * setters raise the update flag without comparing old and new values, and painting by either route
 * lowers it again.
 */
#include "tavelo/mainthread/StrokeRenderer.hpp"

namespace tavelo {

CGLineCap cgLineCap(LineCap cap) noexcept {
    switch (cap) {
    case LineCap::round: return CGLineCap::round;
    case LineCap::square: return CGLineCap::square;
    case LineCap::none:
    case LineCap::butt: return CGLineCap::butt;
    }
    // Reached only for a value outside the enumerators; running off the end without a return would
    // be undefined.
    return CGLineCap::butt;
}

CGLineJoin cgLineJoin(LineJoin join) noexcept {
    switch (join) {
    case LineJoin::round: return CGLineJoin::round;
    case LineJoin::bevel: return CGLineJoin::bevel;
    case LineJoin::none:
    case LineJoin::miter: return CGLineJoin::miter;
    }
    return CGLineJoin::miter;
}

std::string_view shapeLayerLineCap(LineCap cap) noexcept {
    // Going through cgLineCap keeps the choice of butt for none in one place.
    switch (cgLineCap(cap)) {
    case CGLineCap::round: return kCALineCapRound;
    case CGLineCap::square: return kCALineCapSquare;
    case CGLineCap::butt: return kCALineCapButt;
    }
    return kCALineCapButt;
}

std::string_view shapeLayerLineJoin(LineJoin join) noexcept {
    switch (cgLineJoin(join)) {
    case CGLineJoin::round: return kCALineJoinRound;
    case CGLineJoin::bevel: return kCALineJoinBevel;
    case CGLineJoin::miter: return kCALineJoinMiter;
    }
    return kCALineJoinMiter;
}

void StrokeRenderer::configureShapeLayer(CAShapeLayer& layer) {
    layer.setStrokeColor(color_);
    layer.setOpacity(static_cast<float>(opacity_));
    layer.setLineWidth(width_);
    layer.setMiterLimit(miterLimit_);
    layer.setLineJoin(std::string(shapeLayerLineJoin(lineJoin_)));
    layer.setLineCap(std::string(shapeLayerLineCap(lineCap_)));
    layer.setLineDashPhase(dashPhase_.value_or(0));
    // A shape layer fills with opaque black by default, so the fill is cleared to leave just the
    // line.
    layer.setFillColor(nullptr);
    // Without a pattern the line is solid, as in a context: a pattern that stopped being usable
    // must not stay on the layer.
    layer.setLineDashPattern(dashLengths_.value_or(std::vector<CGFloat>{}));
    setHasUpdate(false);
}

// Negative insets grow the rectangle: with width 4, (10, 10, 20, 20) becomes (6, 6, 28, 28). The
// sides of a stroke reach half a width from the path, so this leaves a margin beyond them.
CGRect StrokeRenderer::drawingBounds(const CGRect& rect) const { return rect.insetBy(-width_, -width_); }

void StrokeRenderer::draw(CGContext& context) {
    // With an empty path or no colour, the context and the update flag stay as they were.
    if (context.isPathEmpty() || !color_) return;
    setHasUpdate(false);
    applyStrokeSettings(context);
    context.setAlpha(opacity_);
    context.setStrokeColor(color_);
    context.strokePath();
}

// Sets neither colour nor alpha, so a caller can paint the outline in its own way.
void StrokeRenderer::applyStrokeSettings(CGContext& context) const {
    context.setLineWidth(width_);
    context.setMiterLimit(miterLimit_);
    context.setLineCap(cgLineCap(lineCap_));
    context.setLineJoin(cgLineJoin(lineJoin_));
    if (dashPhase_ && dashLengths_) {
        context.setLineDash(*dashPhase_, *dashLengths_);
    } else {
        // An empty pattern gives a solid line and clears a dash that earlier drawing left in the
        // context.
        context.setLineDash(0, {});
    }
}

void StrokeRenderer::setColor(CGColorRef color) {
    color_ = std::move(color);
    setHasUpdate(true);
}

void StrokeRenderer::setOpacity(CGFloat opacity) {
    opacity_ = opacity;
    setHasUpdate(true);
}

void StrokeRenderer::setWidth(CGFloat width) {
    width_ = width;
    setHasUpdate(true);
}

void StrokeRenderer::setMiterLimit(CGFloat limit) {
    miterLimit_ = limit;
    setHasUpdate(true);
}

void StrokeRenderer::setLineCap(LineCap cap) {
    lineCap_ = cap;
    setHasUpdate(true);
}

void StrokeRenderer::setLineJoin(LineJoin join) {
    lineJoin_ = join;
    setHasUpdate(true);
}

void StrokeRenderer::setDashPhase(std::optional<CGFloat> phase) {
    dashPhase_ = phase;
    setHasUpdate(true);
}

void StrokeRenderer::setDashLengths(std::optional<std::vector<CGFloat>> lengths) {
    dashLengths_ = std::move(lengths);
    setHasUpdate(true);
}

} // namespace tavelo
