#pragma once

#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/PassThroughOutputNode.hpp"
#include "tavelo/mainthread/PathOutputNode.hpp"

#include <vector>

namespace tavelo {

// A node that rewrites the paths made before it (trim, rounded corners): it makes no path of its
// own, and while anything of it or upstream changes it has every path above it rebuilt before
// it rewrites them again.
class PathModifierNode : public AnimatorNode {
public:
    std::shared_ptr<NodeOutput> outputNode() const override { return outputNode_; }
    // The path outputs registered before this node, which it rewrites.
    const std::vector<std::shared_ptr<PathOutputNode>>& upstreamPaths() const noexcept { return upstreamPaths_; }

    bool demandsUpstreamOutputRefresh() const override { return hasLocalUpdates() || hasUpstreamUpdates(); }

protected:
    PathModifierNode(std::shared_ptr<NodePropertyMap> properties, std::shared_ptr<AnimatorNode> parentNode,
                     std::vector<std::shared_ptr<PathOutputNode>> upstreamPaths)
        : AnimatorNode(std::move(properties), std::move(parentNode)),
          outputNode_(std::make_shared<PassThroughOutputNode>(parentOutput())),
          upstreamPaths_(std::move(upstreamPaths)) {}

private:
    std::shared_ptr<PassThroughOutputNode> outputNode_;
    std::vector<std::shared_ptr<PathOutputNode>> upstreamPaths_;
};

} // namespace tavelo
