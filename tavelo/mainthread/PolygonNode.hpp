#pragma once

#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/PathNode.hpp"
#include "tavelo/model/Star.hpp"

namespace tavelo {

// A star item of star type polygon: "Position", "Outer Radius", "Outer Roundedness", "Rotation",
// "Points"; a polygon has no inner radius or roundness.
class PolygonNodeProperties final : public NodePropertyMap {
public:
    explicit PolygonNodeProperties(const Star& item);

    const PathDirection direction;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> position;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> outerRadius;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> outerRoundedness;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotation;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> points;
};

class PolygonNode final : public PathNode {
public:
    PolygonNode(std::shared_ptr<AnimatorNode> parentNode, const Star& item);

    const PolygonNodeProperties& properties() const noexcept { return *properties_; }
    void regenerateOutput(CGFloat frame) override;

private:
    PolygonNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<PolygonNodeProperties> properties);

    std::shared_ptr<PolygonNodeProperties> properties_;
};

} // namespace tavelo
