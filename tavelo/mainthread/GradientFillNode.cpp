/*
 * Fills a shape's path with a gradient by means of layers instead of drawing into a context. When
 * the node regenerates, it reads its animated properties and stores the values in the renderer,
 * which marks itself changed. configureShapeLayer later hands them to the gradient layer and fits
 * that layer and its mask to the path's box.
 */
#include "tavelo/mainthread/GradientFillNode.hpp"

#include "tavelo/api/ConfiguredColor.hpp"

namespace tavelo {

namespace {

// A null action for a key turns off Core Animation's implicit animation of it, so a new frame's
// values show at once.
CALayer::Actions gradientActions() {
    CALayer::Actions actions;
    for (const char* key :
         {"startPoint", "endPoint", "opacity", "locations", "colors", "bounds", "anchorPoint", "isRadial", "path"}) {
        actions.emplace(key, nullptr);
    }
    return actions;
}

} // namespace

GradientFillProperties::GradientFillProperties(const GradientFill& item)
    : NodePropertyMap(item.name), opacity(add("Opacity", makeNodeProperty(*item.opacity))),
      startPoint(add("Start Point", makeNodeProperty(*item.startPoint))),
      endPoint(add("End Point", makeNodeProperty(*item.endPoint))),
      colors(add("Colors", makeNodeProperty(*item.colors))), gradientType(item.gradientType),
      numberOfColors(item.numberOfColors), fillRule(item.fillRule) {}

std::shared_ptr<CALayer> GradientFillLayer::clonePresentation() const {
    return std::make_shared<GradientFillLayer>(InitLayer{}, *this);
}

void GradientFillLayer::setValues(GradientValues values) {
    values_ = std::move(values);
    setNeedsDisplay();
}

void GradientFillLayer::draw(CGContext& context) {
    drawGradient(context, values_, GradientStops(values_.colors, values_.numberOfColors));
}

GradientFillRenderer::GradientFillRenderer(std::shared_ptr<NodeOutput> parent) : Renderable(std::move(parent)) {
    // A mask works by its alpha, so the fill must be opaque; the white itself does not show.
    maskLayer_->setFillColor(configuredCGColor(TaveloColor(1, 1, 1, 1)));
    gradientLayer_->setMask(maskLayer_);
    maskLayer_->setActions(gradientActions());
    gradientLayer_->setActions(gradientActions());
}

void GradientFillRenderer::setValues(GradientValues values) {
    values_ = std::move(values);
    setHasUpdate(true);
}

void GradientFillRenderer::setOpacity(CGFloat opacity) {
    opacity_ = opacity;
    setHasUpdate(true);
}

void GradientFillRenderer::installSublayers(CAShapeLayer& layer) {
    layer.addSublayer(gradientLayer_);
    // A shape layer fills with opaque black by default, which would show through a translucent
    // gradient.
    layer.setFillColor(nullptr);
}

void GradientFillRenderer::configureShapeLayer(CAShapeLayer& layer) {
    // Cleared before the early returns, so a missing or flat path uses up the update as well.
    setHasUpdate(false);
    const CGPathRef& path = layer.path();
    if (!path) return;
    const CGRect box = path->boundingBox();
    // A box without width or height has no anchor that keeps the shape's coordinates; such a
    // path encloses nothing to fill.
    if (!(box.width() > 0 && box.height() > 0) || !std::isfinite(box.width()) || !std::isfinite(box.height())) {
        gradientLayer_->setHidden(true);
        return;
    }
    gradientLayer_->setHidden(false);
    // This anchor puts the shape's zero point at the layer's position: a box at (10, 20) of 100 by
    // 50 gives (-0.1, -0.4), and 10 + 100 · -0.1 is 0.
    const CGPoint anchor{-box.origin.x / box.width(), -box.origin.y / box.height()};
    maskLayer_->setPath(path);
    maskLayer_->setBounds(box);
    maskLayer_->setAnchorPoint(anchor);
    // With the same bounds and anchor as the mask, the gradient's points need no conversion from
    // the path's coordinates.
    gradientLayer_->setBounds(maskLayer_->bounds());
    gradientLayer_->setAnchorPoint(anchor);
    gradientLayer_->setValues(values_);
    gradientLayer_->setOpacity(static_cast<float>(opacity_));
}

GradientFillNode::GradientFillNode(std::shared_ptr<AnimatorNode> parentNode, const GradientFill& gradientFill)
    : GradientFillNode(std::move(parentNode), std::make_shared<GradientFillProperties>(gradientFill)) {}

// The base takes a copy of the pointer before the last member moves it, so both share one property
// set.
GradientFillNode::GradientFillNode(std::shared_ptr<AnimatorNode> parentNode,
                                   std::shared_ptr<GradientFillProperties> properties)
    : RenderNode(properties, std::move(parentNode)),
      fillRender_(std::make_shared<GradientFillRenderer>(parentOutput())), fillProperties_(std::move(properties)) {}

void GradientFillNode::regenerateOutput(CGFloat) {
    const GradientFillProperties& p = *fillProperties_;
    fillRender_->setValues(gradientValues(*p.startPoint, *p.endPoint, *p.colors, p.gradientType, p.numberOfColors));
    // Percent to fraction: 50 becomes 0.5.
    fillRender_->setOpacity(p.opacity->typedContainer().outputValue().value * 0.01);
    // The mask cuts out the shape, so the fill rule belongs there; unlike the other values it is
    // set without waiting for configureShapeLayer.
    fillRender_->maskLayer()->setFillRule(
        std::string(p.fillRule == FillRule::evenOdd ? kCAFillRuleEvenOdd : kCAFillRuleNonZero));
}

// Drops z and copies the colour numbers, so later property changes do not alter the result.
GradientValues gradientValues(const NodeProperty<TaveloVector3D>& start, const NodeProperty<TaveloVector3D>& end,
                              const NodeProperty<std::vector<double>>& colors, GradientType type,
                              std::int64_t numberOfColors) {
    const TaveloVector3D& s = start.typedContainer().outputValue();
    const TaveloVector3D& e = end.typedContainer().outputValue();
    const std::vector<double>& data = colors.typedContainer().outputValue();
    return GradientValues{{s.x, s.y}, {e.x, e.y}, numberOfColors, std::vector<CGFloat>(data.begin(), data.end()), type};
}

} // namespace tavelo
