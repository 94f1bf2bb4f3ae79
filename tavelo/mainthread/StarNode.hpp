#pragma once

#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/PathNode.hpp"
#include "tavelo/model/Star.hpp"

namespace tavelo {

// A star item of star type star: "Position", "Outer Radius", "Outer Roundedness", "Inner Radius",
// "Inner Roundedness", "Rotation", "Points". An inner value the document leaves out is 0.
class StarNodeProperties final : public NodePropertyMap {
public:
    explicit StarNodeProperties(const Star& item);

    const PathDirection direction;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> position;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> outerRadius;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> outerRoundedness;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> innerRadius;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> innerRoundedness;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotation;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> points;
};

class StarNode final : public PathNode {
public:
    StarNode(std::shared_ptr<AnimatorNode> parentNode, const Star& item);

    const StarNodeProperties& properties() const noexcept { return *properties_; }
    void regenerateOutput(CGFloat frame) override;

private:
    StarNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<StarNodeProperties> properties);

    std::shared_ptr<StarNodeProperties> properties_;
};

} // namespace tavelo
