/*
 * Puts one renderer's paint on screen in one of two ways, chosen by shouldRenderInContext: by
 * configuring a child shape layer, or by sizing this layer and drawing into it. On a tree update
 * needsRenderUpdate first settles visibility and asks the renderer for changes, and
 * rebuildRenderContents runs only if there are some. Context drawing happens separately in draw,
 * which asks the renderer for the path again.
 */
#include "tavelo/mainthread/ShapeRenderLayer.hpp"

namespace tavelo {

ShapeRenderLayer::ShapeRenderLayer(std::shared_ptr<Renderable> renderer)
    : shapeLayer_(CAShapeLayer::make()), renderer_(std::move(renderer)) {
    setAnchorPoint({0, 0});
    // Replaces the list set by the base constructor, so its keys are repeated here with the path
    // added.
    setActions({{"position", nullptr},
                {"bounds", nullptr},
                {"anchorPoint", nullptr},
                {"path", nullptr},
                {"transform", nullptr},
                {"opacity", nullptr},
                {"hidden", nullptr}});
    shapeLayer_->setActions({{"position", nullptr},
                             {"bounds", nullptr},
                             {"anchorPoint", nullptr},
                             {"path", nullptr},
                             {"fillColor", nullptr},
                             {"strokeColor", nullptr},
                             {"lineWidth", nullptr},
                             {"miterLimit", nullptr},
                             {"lineDashPhase", nullptr},
                             {"opacity", nullptr},
                             {"hidden", nullptr}});
    addSublayer(shapeLayer_);
    renderer_->installSublayers(*shapeLayer_);
}

ShapeRenderLayer::ShapeRenderLayer(InitLayer tag, const ShapeRenderLayer& layer)
    : ShapeContainerLayer(tag, layer), shapeLayer_(CAShapeLayer::make()), renderer_(layer.renderer_) {}

std::shared_ptr<CALayer> ShapeRenderLayer::clonePresentation() const {
    return std::make_shared<ShapeRenderLayer>(InitLayer{}, *this);
}

bool ShapeRenderLayer::needsRenderUpdate(CGFloat frame) {
    // Must come first: updateRenderTree reads the hidden state right after this call to decide
    // whether to go on to the children.
    setHidden(!renderer_->isEnabled());
    if (isHidden()) return false;
    return renderer_->renderChanged(frame);
}

void ShapeRenderLayer::rebuildRenderContents(CGFloat) {
    if (renderer_->shouldRenderInContext()) {
        // An empty path has the null box, which would make the bounds infinite: it gets none.
        const CGPathRef path = renderer_->outputPath();
        setBounds(path && !path->isEmpty() ? renderer_->drawingBounds(path->boundingBox()) : CGRect{});
        // With the anchor point at (0, 0), this puts the contents where the path lies: bounds
        // starting at (10, 20) give position (10, 20).
        setPosition(bounds().origin);
        setNeedsDisplay();
        return;
    }
    shapeLayer_->setPath(renderer_->outputPath());
    renderer_->configureShapeLayer(*shapeLayer_);
}

void ShapeRenderLayer::draw(CGContext& context) {
    if (const CGPathRef path = renderer_->outputPath(); path && !path->isEmpty()) context.addPath(*path);
    renderer_->draw(context);
}

void ShapeRenderLayer::updateRenderScale() {
    ShapeContainerLayer::updateRenderScale();
    // The shape layer is a plain sublayer, not a render layer, so the base walk does not reach it.
    shapeLayer_->setContentsScale(renderScale());
}

} // namespace tavelo
