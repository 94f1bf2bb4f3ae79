/*
 * Shows a shape layer by building its node tree once and then driving it from the last node each
 * frame. The nodes are refreshed before the render layers, which read the outputs the nodes have
 * produced.
 */
#include "tavelo/mainthread/ShapeCompositionLayer.hpp"

#include "tavelo/mainthread/NodeTree.hpp"

namespace tavelo {

ShapeCompositionLayer::ShapeCompositionLayer(const ShapeLayerModel& model) : CompositionLayer(model, CGSize{0, 0}) {
    NodeTree tree = makeNodeTree(model.items);
    rootNode_ = tree.rootNode;
    contentsLayer()->addSublayer(renderContainer_);
    for (const auto& layer : tree.renderContainers) renderContainer_->addRenderLayer(layer);
    // A forced refresh at frame 0 runs the nodes once before the first render.
    if (rootNode_) rootNode_->refreshTree(0, true);
    appendChildKeypaths(Children(tree.childrenNodes.begin(), tree.childrenNodes.end()));
}

void ShapeCompositionLayer::renderContents(CGFloat frame, bool forced) {
    // A list that made no node has no root, and only the container is updated.
    if (rootNode_) rootNode_->refreshTree(frame, forced);
    renderContainer_->updateRenderTree(frame);
}

void ShapeCompositionLayer::applyRenderScale() {
    CompositionLayer::applyRenderScale();
    renderContainer_->setRenderScale(renderScale());
    renderContainer_->updateRenderScale();
}

} // namespace tavelo
