#pragma once

#include "platform/quartzcore/CATransform3D.hpp"
#include "tavelo/mainthread/NodeOutput.hpp"

namespace tavelo {

// The output of a group: the path of everything before the group, plus the group's own content
// path moved by the group's transform.
class GroupOutputNode final : public NodeOutput {
public:
    // `rootNode` is the output of the last node inside the group.
    GroupOutputNode(std::shared_ptr<NodeOutput> parent, std::shared_ptr<NodeOutput> rootNode)
        : parent_(std::move(parent)), rootNode_(std::move(rootNode)) {}

    const std::shared_ptr<NodeOutput>& parent() const noexcept override { return parent_; }
    const std::shared_ptr<NodeOutput>& rootNode() const noexcept { return rootNode_; }
    CGPathRef outputPath() const override { return outputPath_; }
    bool isEnabled() const noexcept override { return isEnabled_; }
    void setIsEnabled(bool enabled) override { isEnabled_ = enabled; }

    const CATransform3D& transform() const noexcept { return transform_; }
    // A new group transform; the path is built again at the next question.
    void setTransform(const CATransform3D& transform) {
        transform_ = transform;
        outputPath_ = nullptr;
    }

    bool outputChanged(CGFloat frame) override;

private:
    std::shared_ptr<NodeOutput> parent_;
    std::shared_ptr<NodeOutput> rootNode_;
    bool isEnabled_ = true;
    CGPathRef outputPath_;
    CATransform3D transform_ = CATransform3DIdentity;
};

} // namespace tavelo
