#pragma once

#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/NodePropertyMap.hpp"
#include "tavelo/model/Mask.hpp"

#include <memory>
#include <vector>

namespace tavelo {

// A mask's animatable values: "Opacity", "Shape", "Expansion". Not reachable by keypath.
class MaskNodeProperties final : public NodePropertyMap {
public:
    explicit MaskNodeProperties(const Mask& mask);

    const MaskMode mode;
    const bool inverted;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> opacity;
    const std::shared_ptr<NodeProperty<BezierPath>> shape;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> expansion;
};

// How a mask combines with the masks before it: lighten counts as add, difference as intersect.
MaskMode effectiveMaskMode(MaskMode mode) noexcept;

// One mask, drawn as a filled shape whose alpha is what masks.
class MaskLayer final : public CALayer {
public:
    explicit MaskLayer(const Mask& mask);

    const MaskNodeProperties& properties() const noexcept { return *properties_; }
    const std::shared_ptr<CAShapeLayer>& shapeLayer() const noexcept { return maskLayer_; }

    // The opacity is the document's value as it stands, not divided by 100, and the expansion is
    // evaluated but does not change the path: masks show as documents of this kind expect.
    void updateMask(CGFloat frame, bool forced);

private:
    std::shared_ptr<MaskNodeProperties> properties_;
    std::shared_ptr<CAShapeLayer> maskLayer_ = CAShapeLayer::make();
};

// The masks of one layer combined by their modes: add masks unite with everything before them,
// and each later subtract, intersect or darken mask clips everything before it, the masks after
// it being added outside that clip. A first mask is always added.
class MaskContainerLayer final : public CALayer {
public:
    // `masks` without those of mode none.
    explicit MaskContainerLayer(const std::vector<std::shared_ptr<const Mask>>& masks);

    const std::vector<std::shared_ptr<MaskLayer>>& maskLayers() const noexcept { return maskLayers_; }

private:
    std::vector<std::shared_ptr<MaskLayer>> maskLayers_;
};

} // namespace tavelo
