/*
 * Builds the layers of a precomposition inside one layer and gives them their own time. make
 * constructs the layer and setup fills it from the asset library. installAnimations then puts the
 * layer's own animations on the enclosing timeline and those of the layers inside on a remapped
 * one.
 */
#include "tavelo/coreanimation/layers/PreCompLayer.hpp"

#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/coreanimation/layers/CALayer+buildLayerHierarchy.hpp"
#include "tavelo/model/LayerHierarchy.hpp"

namespace tavelo {

std::shared_ptr<PreCompLayer> PreCompLayer::make(std::shared_ptr<const PreCompLayerModel> model,
                                                 const LayerContext& context) {
    auto layer = BaseCompositionLayer::make<PreCompLayer>(std::move(model));
    layer->setup(context);
    return layer;
}

PreCompLayer::PreCompLayer(std::shared_ptr<const PreCompLayerModel> model)
    : BaseCompositionLayer(model), preCompLayer_(model) {}

PreCompLayer::PreCompLayer(InitLayer tag, const CALayer& layer) : BaseCompositionLayer(tag, layer) {
    if (const auto* other = dynamic_cast<const PreCompLayer*>(&layer)) preCompLayer_ = other->preCompLayer_;
}

std::shared_ptr<CALayer> PreCompLayer::clonePresentation() const {
    return std::make_shared<PreCompLayer>(InitLayer{}, *this);
}

void PreCompLayer::setup(const LayerContext& context) {
    const auto& library = context.animation->assetLibrary;
    if (!library) return;
    const auto found = library->precompAssets.find(preCompLayer_->referenceID);
    if (found == library->precompAssets.end()) return;
    // An asset that contains itself, or nests too deep, is left empty.
    const auto scope = context.precompositionPath->enter(preCompLayer_->referenceID);
    if (!scope) return;
    // The scope is still held during this call, so precompositions built inside find this
    // reference on the shared path.
    buildLayerHierarchy(*this, found->second->layers, context);
}

void PreCompLayer::layoutInSuperlayer(const CGRect& superlayerBounds) {
    setAnchorPoint(CGPoint{0, 0});
    setBounds(CGRect(superlayerBounds.origin, CGSize{preCompLayer_->width, preCompLayer_->height}));
    // Cuts off whatever the layers inside draw beyond the precomposition's size.
    contentsLayer()->setMasksToBounds(true);
}

void PreCompLayer::installAnimations(const LayerAnimationContext& context) {
    const LayerAnimationContext own = context.addingKeypathComponent(preCompLayer_->name);
    addOwnAnimations(own);

    const double startTime = preCompLayer_->startTime;
    const double timeStretch = usableTimeStretch(*preCompLayer_);
    // Leads from a frame inside to the enclosing timeline: with start time 10 and stretch 2, frame
    // 5 becomes 20.
    LayerAnimationContext child = own.withSimpleTimeRemapping(
        [startTime, timeStretch](CGFloat frame) { return frame * timeStretch + startTime; });
    if (const auto& remapping = preCompLayer_->timeRemapping) {
        // Seconds of the precomposition at each frame of the enclosing timeline.
        auto interpolator = std::make_shared<KeyframeInterpolator<TaveloVector1D>>(remapping->keyframes());
        const double framerate = context.animation->framerate;
        // Turns the seconds into frames: 1.5 seconds at 30 frames per second is frame 45. The
        // lambda shares ownership of the interpolator, which outlives this method with it.
        child = child.withComplexTimeRemapping(true, [interpolator, framerate](CGFloat frame) {
            return interpolator->value(frame).value * framerate;
        });
    } else {
        // The inverse of the simple remapping above: frame 20 leads back to (20 - 10) / 2 = 5.
        child = child.withComplexTimeRemapping(
            false, [startTime, timeStretch](CGFloat frame) { return (frame - startTime) / timeStretch; });
    }
    BaseAnimationLayer::installAnimations(child);
}

} // namespace tavelo
