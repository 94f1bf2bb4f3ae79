#pragma once

#include "tavelo/mainthread/CompositionLayerList.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/model/PreCompLayerModel.hpp"

namespace tavelo {

// Plays the layers of a precomposition asset at its own local frame: the time remapping curve
// (seconds) times the frame rate when there is one, else (frame − start) ÷ time stretch.
class PreCompositionLayer final : public CompositionLayer {
public:
    // Builds the asset's layers; an asset already being built, or one nested too deep, gives
    // a layer without children.
    static std::shared_ptr<PreCompositionLayer> make(const PreCompLayerModel& model, const PrecompAsset& asset,
                                                     CompositionLayerBuild& build);

    PreCompositionLayer(const PreCompLayerModel& model, CGFloat frameRate);

    const std::vector<std::shared_ptr<CompositionLayer>>& animationLayers() const noexcept { return animationLayers_; }
    // The frame the children render at, for a frame of the list that holds this layer.
    CGFloat localFrame(CGFloat frame);

    Properties keypathProperties() const override;

protected:
    void renderContents(CGFloat frame, bool forced) override;
    void applyRenderScale() override;

private:
    CGFloat frameRate_;
    std::shared_ptr<NodeProperty<TaveloVector1D>> remappingNode_;
    std::vector<std::shared_ptr<CompositionLayer>> animationLayers_;
};

} // namespace tavelo
