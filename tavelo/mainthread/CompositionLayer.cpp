/*
 * Keeps one layer's transform, visibility, masks and effects in step with the frame. The
 * constructor builds the fixed layer tree, and renderFrame then drives it: transform first,
 * contents and masks while visible, then the contents layer's values, the delegate and the
 * effects. Subclasses hook in through renderContents and applyRenderScale.
 */
#include "tavelo/mainthread/CompositionLayer.hpp"

#include "tavelo/mainthread/InvertedMatteLayer.hpp"
#include "tavelo/mainthread/MaskContainerLayer.hpp"
#include "tavelo/model/LayerEffect.hpp"
#include "tavelo/model/LayerHierarchy.hpp"
#include "tavelo/model/LayerStyle.hpp"

#include <cmath>

namespace tavelo {

// The child keypaths are read from transformNode_, which works because that member is declared,
// and so built, before childKeypaths_.
CompositionLayer::CompositionLayer(const LayerModel& model, CGSize size)
    : transformNode_(std::make_shared<LayerTransformNode>(*model.transform)), matteType_(model.matte),
      inFrame_(model.inFrame), outFrame_(model.outFrame), startFrame_(model.startTime),
      timeStretch_(usableTimeStretch(model)), keypathName_(model.name),
      childKeypaths_{transformNode_->transformProperties()} {
    // Null masks and masks of mode none are dropped first. When none remain no container is made,
    // since a mask that draws nothing would hide the whole contents layer.
    if (model.masks) {
        std::vector<std::shared_ptr<const Mask>> masks;
        for (const auto& mask : *model.masks) {
            if (mask && mask->mode != MaskMode::none) masks.push_back(mask);
        }
        if (!masks.empty()) maskLayer_ = std::make_shared<MaskContainerLayer>(masks);
    }

    // With the anchor at the corner, transforms act about the layer's origin instead of its
    // centre. The contents layer gets the same.
    setAnchorPoint(CGPoint{0, 0});
    // Null actions turn off Core Animation's implicit animations, so values set for a frame show
    // at once instead of easing in.
    setActions({{"opacity", nullptr},
                {"transform", nullptr},
                {"bounds", nullptr},
                {"anchorPoint", nullptr},
                {"sublayerTransform", nullptr},
                {"shadowOpacity", nullptr},
                {"shadowOffset", nullptr},
                {"shadowColor", nullptr},
                {"shadowRadius", nullptr}});
    contentsLayer_->setAnchorPoint(CGPoint{0, 0});
    contentsLayer_->setBounds(CGRect(0, 0, size.width, size.height));
    contentsLayer_->setActions({{"opacity", nullptr},
                                {"transform", nullptr},
                                {"bounds", nullptr},
                                {"anchorPoint", nullptr},
                                {"sublayerTransform", nullptr},
                                {"hidden", nullptr}});
    // Set on the outer layer, so that the masked and transformed result blends with what lies
    // beneath it.
    if (const auto filter = compositingFilterName(model.blendMode)) setCompositingFilter(std::string(*filter));
    addSublayer(contentsLayer_);
    if (maskLayer_) contentsLayer_->setMask(maskLayer_);
    if (const DropShadowModel* shadow = dropShadow(model)) {
        layerEffectNodes_.push_back(std::make_unique<DropShadowNode>(*shadow));
    }
    setName(model.name);
}

// A null matte falls to the second branch and clears the mask, whatever the matte type.
void CompositionLayer::setMatteLayer(std::shared_ptr<CompositionLayer> matte) {
    matteLayer_ = std::move(matte);
    if (matteLayer_ && matteType_ == MatteType::invert) {
        setMask(InvertedMatteLayer::make(matteLayer_));
    } else {
        setMask(matteLayer_);
    }
}

// The scale is stored before the hook runs, because applyRenderScale reads renderScale_.
void CompositionLayer::setRenderScale(CGFloat scale) {
    renderScale_ = scale;
    applyRenderScale();
}

void CompositionLayer::renderFrame(CGFloat frame, bool forced) {
    // Refreshed even when this layer is out of its frames, since visible children may still take
    // their transform from it.
    transformNode_->refreshTree(frame, forced);
    const bool visible = !std::isnan(frame) && inFrame_ <= frame && frame <= outFrame_;
    if (visible) {
        renderContents(frame, forced);
        if (maskLayer_) {
            for (const auto& mask : maskLayer_->maskLayers()) mask->updateMask(frame, forced);
        }
    }
    // Setting a layer's value costs a transaction's work even when it does not change it.
    if (contentsLayer_->transform() != transformNode_->globalTransform()) {
        contentsLayer_->setTransform(transformNode_->globalTransform());
    }
    if (contentsLayer_->opacity() != transformNode_->opacity()) contentsLayer_->setOpacity(transformNode_->opacity());
    // Equality means the flag is wrong: hidden while visible, or shown while not.
    if (contentsLayer_->isHidden() == visible) contentsLayer_->setHidden(!visible);
    // Runs before the effects, so during the callback they still hold the values of the previous
    // frame.
    if (const auto delegate = layerDelegate_.lock()) delegate->didRenderFrame();
    for (const auto& effect : layerEffectNodes_) {
        for (const auto& property : effect->propertyMap().properties()) {
            if (property->requiresUpdate(frame)) property->refreshValue(frame);
        }
        // Passes the outer layer, so a shadow takes its form from the contents after the masks
        // have clipped them.
        effect->apply(*this);
    }
}

} // namespace tavelo
