/*
 * Carries a fill's animated colour and opacity to a shape layer. regenerateOutput copies the
 * current values into the renderer and so marks it as changed; configureShapeLayer writes them to
 * the layer and clears the mark.
 */
#include "tavelo/mainthread/FillNode.hpp"

#include "tavelo/api/ConfiguredColor.hpp"

namespace tavelo {

FillNodeProperties::FillNodeProperties(const Fill& fill)
    : NodePropertyMap(fill.name), opacity(add("Opacity", makeNodeProperty(*fill.opacity))),
      color(add("Color", makeNodeProperty(*fill.color))), type(fill.fillRule) {}

void FillRenderer::setColor(CGColorRef color) {
    color_ = std::move(color);
    setHasUpdate(true);
}

void FillRenderer::setOpacity(CGFloat opacity) {
    opacity_ = opacity;
    setHasUpdate(true);
}

void FillRenderer::setFillRule(FillRule rule) {
    fillRule_ = rule;
    setHasUpdate(true);
}

// The opacity goes to the whole shape layer, not into the colour. A fill rule of none is treated
// as non-zero, as only evenOdd is told apart.
void FillRenderer::configureShapeLayer(CAShapeLayer& layer) {
    layer.setFillColor(color_);
    layer.setOpacity(static_cast<float>(opacity_));
    layer.setFillRule(std::string(fillRule_ == FillRule::evenOdd ? kCAFillRuleEvenOdd : kCAFillRuleNonZero));
    setHasUpdate(false);
}

FillNode::FillNode(std::shared_ptr<AnimatorNode> parentNode, const Fill& fill)
    : FillNode(std::move(parentNode), std::make_shared<FillNodeProperties>(fill)) {}

// parentOutput() is usable here because the base, which receives the parent node, is built before
// the members.
FillNode::FillNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<FillNodeProperties> properties)
    : RenderNode(properties, std::move(parentNode)), fillRender_(std::make_shared<FillRenderer>(parentOutput())),
      fillProperties_(std::move(properties)) {}

void FillNode::regenerateOutput(CGFloat) {
    fillRender_->setColor(configuredCGColor(fillProperties_->color->typedContainer().outputValue()));
    // Percent to fraction: 50 becomes 0.5.
    fillRender_->setOpacity(fillProperties_->opacity->typedContainer().outputValue().value * 0.01);
    fillRender_->setFillRule(fillProperties_->type);
}

} // namespace tavelo
