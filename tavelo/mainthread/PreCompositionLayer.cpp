/*
 * Builds the layers of a precomposition and renders them at a translated frame, clipped to the
 * size of the layer. make creates the layer first, then its children, and hands their image layers
 * to the provider; the constructor alone gives a layer without children. Each render maps the
 * frame once and passes the result to every animation layer.
 */
#include "tavelo/mainthread/PreCompositionLayer.hpp"

namespace tavelo {

std::shared_ptr<PreCompositionLayer> PreCompositionLayer::make(const PreCompLayerModel& model, const PrecompAsset& asset,
                                                               CompositionLayerBuild& build) {
    auto layer = std::make_shared<PreCompositionLayer>(model, build.frameRate);
    // The scope lives until make returns, so the asset counts as being built while its own layers
    // are made; this is what stops a precomposition that contains itself from recursing.
    const auto scope = build.precompositionPath.enter(model.referenceID);
    if (!scope) return layer;
    // Pushed and popped around the child build, so only layers nested in this one get its name in
    // their prefix.
    build.keypathPrefix.push_back(model.name);
    const auto children = makeCompositionLayers(asset.layers, build);
    build.keypathPrefix.pop_back();
    auto paired = pairMattes(children, layer->bounds(), *layer->contentsLayer());
    layer->animationLayers_ = std::move(paired.animationLayers);
    layer->appendChildKeypaths(Children(children.begin(), children.end()));
    build.layerImageProvider.registerImageLayers(paired.imageLayers);
    return layer;
}

PreCompositionLayer::PreCompositionLayer(const PreCompLayerModel& model, CGFloat frameRate)
    : CompositionLayer(model, CGSize{model.width, model.height}), frameRate_(frameRate) {
    if (model.timeRemapping) remappingNode_ = makeNodeProperty(*model.timeRemapping);
    setBounds(CGRect(0, 0, model.width, model.height));
    contentsLayer()->setMasksToBounds(true);
    contentsLayer()->setBounds(bounds());
}

// With remapping, a curve value of 2 seconds at 30 frames per second gives local frame 60. Without
// it, frame 50 with start 10 and stretch 2 gives (50 − 10) ÷ 2 = 20.
CGFloat PreCompositionLayer::localFrame(CGFloat frame) {
    if (remappingNode_) {
        // The curve must be evaluated at this frame before its output is read, or the value of an
        // earlier frame would be used.
        remappingNode_->refreshValue(frame);
        return remappingNode_->typedContainer().outputValue().value * frameRate_;
    }
    return (frame - startFrame()) / timeStretch();
}

KeypathSearchable::Properties PreCompositionLayer::keypathProperties() const {
    if (!remappingNode_) return {};
    return {{"Time Remap", remappingNode_}};
}

void PreCompositionLayer::renderContents(CGFloat frame, bool forced) {
    const CGFloat local = localFrame(frame);
    for (const auto& child : animationLayers_) child->renderFrame(local, forced);
}

void PreCompositionLayer::applyRenderScale() {
    CompositionLayer::applyRenderScale();
    for (const auto& child : animationLayers_) child->setRenderScale(renderScale());
}

} // namespace tavelo
