/*
 * Paints a stroke with a gradient by turning the stroke into an outline and filling that outline.
 * Each regeneration writes the gradient values to one inner renderer and the line settings to
 * another, and the outer renderer's draw uses them in turn. The inner renderers have no parent and
 * receive the new values directly, so the outer one has to report and clear their update flags.
 */
#include "tavelo/mainthread/GradientStrokeNode.hpp"

#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/mainthread/GradientFillNode.hpp"

namespace tavelo {

// Builds the dash properties once and passes them on, because pattern and phase come as a pair but
// are registered one by one.
GradientStrokeProperties::GradientStrokeProperties(const GradientStroke& item)
    : GradientStrokeProperties(item, makeDashProperties(item.dashPattern, true)) {}

GradientStrokeProperties::GradientStrokeProperties(const GradientStroke& item, DashProperties dashProperties)
    : NodePropertyMap(item.name), opacity(add("Opacity", makeNodeProperty(*item.opacity))),
      startPoint(add("Start Point", makeNodeProperty(*item.startPoint))),
      endPoint(add("End Point", makeNodeProperty(*item.endPoint))),
      colors(add("Colors", makeNodeProperty(*item.colors))),
      width(add("Stroke Width", makeNodeProperty(*item.width))), dashes{add("Dashes", dashProperties.pattern),
                                                                        add("Dash Phase", dashProperties.phase)},
      lineCap(item.lineCap), lineJoin(item.lineJoin), miterLimit(item.miterLimit), gradientType(item.gradientType),
      numberOfColors(item.numberOfColors) {}

void LegacyGradientFillRenderer::setValues(GradientValues values) {
    values_ = std::move(values);
    setHasUpdate(true);
}

void LegacyGradientFillRenderer::setOpacity(CGFloat opacity) {
    opacity_ = opacity;
    setHasUpdate(true);
}

void LegacyGradientFillRenderer::draw(CGContext& context) {
    // Returning before the flag is cleared leaves the update pending until there is a path to
    // paint.
    if (context.isPathEmpty()) return;
    setHasUpdate(false);
    const GradientStops stops(values_.colors, values_.numberOfColors);
    context.setAlpha(opacity_);
    // The gradient covers the whole clip, so the path has to become the clip first.
    context.clip(CGPathFillRule::winding);
    drawGradient(context, values_, stops);
}

GradientStrokeRenderer::GradientStrokeRenderer(std::shared_ptr<NodeOutput> parent) : Renderable(std::move(parent)) {
    strokeRender_->setColor(configuredCGColor(TaveloColor(1, 1, 1, 1)));
}

CGRect GradientStrokeRenderer::drawingBounds(const CGRect& rect) const {
    // A negative inset grows the rect on each side: width 4 turns 100 by 100 into 108 by 108. A
    // plain stroke edge reaches only half its width past the path.
    return rect.insetBy(-strokeRender_->width(), -strokeRender_->width());
}

void GradientStrokeRenderer::draw(CGContext& context) {
    if (context.isPathEmpty()) return;
    strokeRender_->setHasUpdate(false);
    setHasUpdate(false);
    // Cleared here too, because the inner draw skips its own clearing when the outline is empty.
    gradientRender_->setHasUpdate(false);
    strokeRender_->applyStrokeSettings(context);
    // Needs the stroke settings already in the context, since they shape the outline.
    context.replacePathWithStrokedPath();
    gradientRender_->draw(context);
}

bool GradientStrokeRenderer::outputChanged(CGFloat frame) {
    if (parent()) {
        const bool parentChanged = parent()->outputChanged(frame);
        // Keeps this renderer's own pending update when the parent reports no change.
        setHasUpdate(parentChanged || hasUpdate());
        if (parentChanged) return true;
    }
    return strokeRender_->hasUpdate() || gradientRender_->hasUpdate();
}

bool GradientStrokeRenderer::renderChanged(CGFloat frame) {
    return PassThroughOutputNode::renderChanged(frame) || strokeRender_->hasUpdate() || gradientRender_->hasUpdate();
}

GradientStrokeNode::GradientStrokeNode(std::shared_ptr<AnimatorNode> parentNode, const GradientStroke& gradientStroke)
    : GradientStrokeNode(std::move(parentNode), std::make_shared<GradientStrokeProperties>(gradientStroke)) {}

GradientStrokeNode::GradientStrokeNode(std::shared_ptr<AnimatorNode> parentNode,
                                       std::shared_ptr<GradientStrokeProperties> properties)
    : RenderNode(properties, std::move(parentNode)),
      strokeRender_(std::make_shared<GradientStrokeRenderer>(parentOutput())),
      strokeProperties_(std::move(properties)) {}

void GradientStrokeNode::regenerateOutput(CGFloat) {
    const GradientStrokeProperties& p = *strokeProperties_;
    LegacyGradientFillRenderer& gradient = *strokeRender_->gradientRender();
    gradient.setValues(gradientValues(*p.startPoint, *p.endPoint, *p.colors, p.gradientType, p.numberOfColors));
    // An opacity property of 80 becomes an alpha of 0.8.
    gradient.setOpacity(p.opacity->typedContainer().outputValue().value * 0.01);
    StrokeRenderer& stroke = *strokeRender_->strokeRender();
    stroke.setWidth(p.width->typedContainer().outputValue().value);
    stroke.setMiterLimit(p.miterLimit);
    stroke.setLineCap(p.lineCap);
    stroke.setLineJoin(p.lineJoin);
    applyDashes(p.dashes, stroke);
}

} // namespace tavelo
