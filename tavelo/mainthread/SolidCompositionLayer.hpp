#pragma once

#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/mainthread/CompositionLayer.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/model/SolidLayerModel.hpp"

namespace tavelo {

// A solid: a rectangle of the model's size filled with its colour, addressable as "Color". A
// colour text that is not six hexadecimal digits gives black.
class SolidCompositionLayer final : public CompositionLayer {
public:
    explicit SolidCompositionLayer(const SolidLayerModel& model);

    const std::shared_ptr<NodeProperty<TaveloColor>>& colorProperty() const noexcept { return colorProperty_; }
    const std::shared_ptr<CAShapeLayer>& solidShape() const noexcept { return solidShape_; }

    Properties keypathProperties() const override { return {{"Color", colorProperty_}}; }

protected:
    void renderContents(CGFloat frame, bool forced) override;

private:
    std::shared_ptr<CAShapeLayer> solidShape_ = CAShapeLayer::make();
    std::shared_ptr<NodeProperty<TaveloColor>> colorProperty_;
};

} // namespace tavelo
