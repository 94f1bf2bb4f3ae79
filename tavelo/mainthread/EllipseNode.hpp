/*
 * Declares the path node that draws an ellipse, together with the properties that feed it.
 */
#pragma once

#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/PathNode.hpp"
#include "tavelo/model/Ellipse.hpp"

namespace tavelo {

// "Position", "Size".
class EllipseNodeProperties final : public NodePropertyMap {
public:
    explicit EllipseNodeProperties(const Ellipse& ellipse);

    // Fixed by the model and not added to the property map, so it does not animate.
    const PathDirection direction;
    // The same object that the map holds, so a value refreshed through the map is seen here.
    const std::shared_ptr<NodeProperty<TaveloVector3D>> position;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> size;
};

class EllipseNode final : public PathNode {
public:
    EllipseNode(std::shared_ptr<AnimatorNode> parentNode, const Ellipse& ellipse);

    const EllipseNodeProperties& properties() const noexcept { return *properties_; }
    void regenerateOutput(CGFloat frame) override;

private:
    // Lets one properties object, already built, reach both the base and properties_.
    EllipseNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<EllipseNodeProperties> properties);

    std::shared_ptr<EllipseNodeProperties> properties_;
};

} // namespace tavelo
