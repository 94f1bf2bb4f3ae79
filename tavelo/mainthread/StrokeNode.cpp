/*
 * Feeds a stroke's animated and fixed settings to its StrokeRenderer. The node builds the renderer
 * on its parent's output, which supplies the path to stroke, and regenerateOutput pushes the
 * settings again each time it runs. Each of the renderer's setters marks it as changed.
 */
#include "tavelo/mainthread/StrokeNode.hpp"

#include "tavelo/api/ConfiguredColor.hpp"

namespace tavelo {

// Builds the dash properties once and hands them on, so that pattern and phase come from the same
// call.
StrokeNodeProperties::StrokeNodeProperties(const Stroke& stroke)
    : StrokeNodeProperties(stroke, makeDashProperties(stroke.dashPattern, false)) {}

StrokeNodeProperties::StrokeNodeProperties(const Stroke& stroke, DashProperties dashProperties)
    : NodePropertyMap(stroke.name), opacity(add("Opacity", makeNodeProperty(*stroke.opacity))),
      color(add("Color", makeNodeProperty(*stroke.color))),
      width(add("Stroke Width", makeNodeProperty(*stroke.width))), dashes{add("Dashes", dashProperties.pattern),
                                                                          add("Dash Phase", dashProperties.phase)},
      lineCap(stroke.lineCap), lineJoin(stroke.lineJoin), miterLimit(stroke.miterLimit) {}

StrokeNode::StrokeNode(std::shared_ptr<AnimatorNode> parentNode, const Stroke& stroke)
    : StrokeNode(std::move(parentNode), std::make_shared<StrokeNodeProperties>(stroke)) {}

// The base comes first: parentOutput is then ready for the renderer, and the base has its copy of
// the properties before the last initialiser moves them.
StrokeNode::StrokeNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<StrokeNodeProperties> properties)
    : RenderNode(properties, std::move(parentNode)), strokeRender_(std::make_shared<StrokeRenderer>(parentOutput())),
      strokeProperties_(std::move(properties)) {}

void StrokeNode::regenerateOutput(CGFloat) {
    const StrokeNodeProperties& p = *strokeProperties_;
    strokeRender_->setColor(configuredCGColor(p.color->typedContainer().outputValue()));
    // The property is in percent and the renderer takes a fraction: 75 becomes 0.75.
    strokeRender_->setOpacity(p.opacity->typedContainer().outputValue().value * 0.01);
    strokeRender_->setWidth(p.width->typedContainer().outputValue().value);
    strokeRender_->setMiterLimit(p.miterLimit);
    strokeRender_->setLineCap(p.lineCap);
    strokeRender_->setLineJoin(p.lineJoin);
    applyDashes(p.dashes, *strokeRender_);
}

} // namespace tavelo
