#pragma once

#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/NodePropertyMap.hpp"
#include "tavelo/coreanimation/layers/DropShadowAnimations.hpp"

namespace tavelo {

// A node that acts on a whole layer after each frame.
class LayerEffectNode {
public:
    virtual ~LayerEffectNode() = default;

    virtual NodePropertyMap& propertyMap() const noexcept = 0;
    virtual void apply(CALayer& layer) = 0;
};

// "Opacity", "Radius", "Color", "Angle", "Distance", each only when the model gives it. Not
// reachable by keypath.
class DropShadowNodeProperties final : public NodePropertyMap {
public:
    explicit DropShadowNodeProperties(const DropShadowModel& model);

    std::shared_ptr<NodeProperty<TaveloVector1D>> opacity;
    std::shared_ptr<NodeProperty<TaveloVector1D>> radius;
    std::shared_ptr<NodeProperty<TaveloColor>> color;
    std::shared_ptr<NodeProperty<TaveloVector1D>> angle;
    std::shared_ptr<NodeProperty<TaveloVector1D>> distance;
};

// Shades the layer it is applied to through the layer's own shadow, so the shadow follows
// everything the layer shows.
class DropShadowNode final : public LayerEffectNode {
public:
    explicit DropShadowNode(const DropShadowModel& model)
        : properties_(std::make_shared<DropShadowNodeProperties>(model)) {}

    NodePropertyMap& propertyMap() const noexcept override { return *properties_; }
    const DropShadowNodeProperties& properties() const noexcept { return *properties_; }

    // Opacity and offset only when given; no colour (so no shadow) and radius 0 when absent.
    void apply(CALayer& layer) override;

private:
    std::shared_ptr<DropShadowNodeProperties> properties_;
};

} // namespace tavelo
