/*
 * Declares the node that rounds the corners of earlier paths, with its single animatable radius.
 * The path outputs to rewrite are given at construction and held by the base class, so outputs
 * made later are not affected.
 */
#pragma once

#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/PathModifierNode.hpp"
#include "tavelo/model/RoundedCorners.hpp"

namespace tavelo {

// "Radius".
class RoundedCornersProperties final : public NodePropertyMap {
public:
    explicit RoundedCornersProperties(const RoundedCorners& roundedCorners);

    const std::shared_ptr<NodeProperty<TaveloVector1D>> radius;
};

// Rounds every corner of the paths before it.
class RoundedCornersNode final : public PathModifierNode {
public:
    RoundedCornersNode(std::shared_ptr<AnimatorNode> parentNode, const RoundedCorners& roundedCorners,
                       std::vector<std::shared_ptr<PathOutputNode>> upstreamPaths);

    const RoundedCornersProperties& properties() const noexcept { return *properties_; }
    // Changes the upstream outputs themselves; the node's own output just forwards the path that
    // results.
    void regenerateOutput(CGFloat frame) override;

private:
    RoundedCornersNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<RoundedCornersProperties> properties,
                       std::vector<std::shared_ptr<PathOutputNode>> upstreamPaths);

    // Shared with the base class; this typed pointer gives access to the radius.
    std::shared_ptr<RoundedCornersProperties> properties_;
};

} // namespace tavelo
