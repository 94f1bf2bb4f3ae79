#pragma once

#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/PathOutputNode.hpp"

namespace tavelo {

// A node that makes a path of its own (ellipse, rectangle, polygon, star, free path). Its output
// is a path output after the output of the node before it; disabling the node disables the
// output too.
class PathNode : public AnimatorNode {
public:
    const std::shared_ptr<PathOutputNode>& pathOutput() const noexcept { return pathOutput_; }
    std::shared_ptr<NodeOutput> outputNode() const override { return pathOutput_; }

    void setIsEnabled(bool enabled) override {
        AnimatorNode::setIsEnabled(enabled);
        pathOutput_->setIsEnabled(enabled);
    }

protected:
    PathNode(std::shared_ptr<NodePropertyMap> properties, std::shared_ptr<AnimatorNode> parentNode)
        : AnimatorNode(std::move(properties), std::move(parentNode)),
          pathOutput_(std::make_shared<PathOutputNode>(parentOutput())) {}

private:
    std::shared_ptr<PathOutputNode> pathOutput_;
};

} // namespace tavelo
