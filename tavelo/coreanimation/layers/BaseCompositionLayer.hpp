#pragma once

#include "tavelo/coreanimation/layers/BaseAnimationLayer.hpp"
#include "tavelo/model/LayerModel.hpp"

#include <memory>
#include <utility>

namespace tavelo {

// A layer made from a layer model of the document: a contents layer that holds everything it
// draws and carries its transform and masks, its opacity, visibility and drop shadow, its blend
// mode and its name.
class BaseCompositionLayer : public BaseAnimationLayer {
public:
    explicit BaseCompositionLayer(std::shared_ptr<const LayerModel> model);
    BaseCompositionLayer(InitLayer tag, const CALayer& layer);

    std::shared_ptr<CALayer> clonePresentation() const override;

    // Makes a layer of class T and installs its contents layer and masks, which needs the layer
    // to be owned (and its class complete) first.
    template <typename T, typename... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto layer = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<BaseCompositionLayer&>(*layer).installContentsAndMask();
        return layer;
    }

    const std::shared_ptr<BaseAnimationLayer>& contentsLayer() const noexcept { return contentsLayer_; }
    const std::shared_ptr<const LayerModel>& baseLayerModel() const noexcept { return baseLayerModel_; }

    // False for layers that only move their children (null layers, hidden layers, parent wrappers).
    virtual bool rendersOwnContent() const { return true; }

    // The model's transform on the contents layer; for layers that render their own content also
    // the opacity, visibility and drop shadow.
    virtual void addOwnAnimations(const LayerAnimationContext& context);

    // Adds the model's name to the keypath (not for its children unless it renders its own
    // content), its own animations, then those of everything below it.
    void installAnimations(const LayerAnimationContext& context) override;

    // Everything but the contents layer lands in the contents layer.
    void addSublayer(const std::shared_ptr<CALayer>& layer) override;

private:
    void installContentsAndMask();

    std::shared_ptr<BaseAnimationLayer> contentsLayer_ = BaseAnimationLayer::make();
    std::shared_ptr<const LayerModel> baseLayerModel_;
};

// A composition layer that shows nothing of its own.
class TransformLayer final : public BaseCompositionLayer {
public:
    using BaseCompositionLayer::BaseCompositionLayer;
    std::shared_ptr<CALayer> clonePresentation() const override;
    bool rendersOwnContent() const override { return false; }
};

// The opaque backing of inverted track mattes: its background colour, reaching
// kExtendedContentPadding beyond its bounds on every side.
class InfiniteOpaqueAnimationLayer final : public BaseAnimationLayer {
public:
    static std::shared_ptr<InfiniteOpaqueAnimationLayer> make();

    InfiniteOpaqueAnimationLayer() = default;
    InfiniteOpaqueAnimationLayer(InitLayer tag, const CALayer& layer) : BaseAnimationLayer(tag, layer) {}
    std::shared_ptr<CALayer> clonePresentation() const override;

    const std::shared_ptr<CALayer>& additionalPaddingLayer() const noexcept { return additionalPaddingLayer_; }

    void layoutSublayers() override;

private:
    std::shared_ptr<CALayer> additionalPaddingLayer_ = CALayer::make();
};

} // namespace tavelo
