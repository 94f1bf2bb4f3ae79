/*
 * Walks a tree of layers for a given frame, letting each one rebuild its own contents before its
 * children are visited, and hands the render scale down the same tree.
 */
#include "tavelo/mainthread/ShapeContainerLayer.hpp"

namespace tavelo {

ShapeContainerLayer::ShapeContainerLayer() {
    setActions({{"position", nullptr},
                {"bounds", nullptr},
                {"anchorPoint", nullptr},
                {"transform", nullptr},
                {"opacity", nullptr},
                {"hidden", nullptr}});
}

ShapeContainerLayer::ShapeContainerLayer(InitLayer tag, const ShapeContainerLayer& layer) : CALayer(tag, layer) {}

std::shared_ptr<CALayer> ShapeContainerLayer::clonePresentation() const {
    return std::make_shared<ShapeContainerLayer>(InitLayer{}, *this);
}

void ShapeContainerLayer::addRenderLayer(const std::shared_ptr<ShapeContainerLayer>& layer) {
    renderLayers_.push_back(layer);
    insertSublayer(layer, 0);
}

void ShapeContainerLayer::updateRenderTree(CGFloat frame) {
    if (needsRenderUpdate(frame)) rebuildRenderContents(frame);
    // Tested after the update because an override of needsRenderUpdate may change the hidden
    // state, as ShapeRenderLayer's does.
    if (isHidden()) return;
    for (const auto& layer : renderLayers_) layer->updateRenderTree(frame);
}

void ShapeContainerLayer::updateRenderScale() {
    setContentsScale(renderScale_);
    for (const auto& layer : renderLayers_) {
        // Set before the call below, since the child's updateRenderScale reads its own stored
        // scale.
        layer->setRenderScale(renderScale_);
        layer->updateRenderScale();
    }
}

} // namespace tavelo
