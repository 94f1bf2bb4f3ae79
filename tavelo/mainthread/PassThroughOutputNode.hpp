#pragma once

#include "tavelo/mainthread/NodeOutput.hpp"

namespace tavelo {

// The output of a node that adds no path (a renderer, a path modifier): its parent's path, and a
// sticky change flag that renderers set when a paint value changes and clear once drawn.
class PassThroughOutputNode : public NodeOutput {
public:
    explicit PassThroughOutputNode(std::shared_ptr<NodeOutput> parent) : parent_(std::move(parent)) {}

    const std::shared_ptr<NodeOutput>& parent() const noexcept override { return parent_; }
    bool hasUpdate() const noexcept { return hasUpdate_; }
    void setHasUpdate(bool hasUpdate) noexcept { hasUpdate_ = hasUpdate; }
    bool isEnabled() const noexcept override { return isEnabled_; }
    void setIsEnabled(bool enabled) override { isEnabled_ = enabled; }

    // The parent's path; none without a parent.
    CGPathRef outputPath() const override;
    // The parent's answer, which also sets the change flag.
    bool outputChanged(CGFloat frame) override;
    // Like outputChanged, but answers the change flag: whether a render layer must redraw.
    virtual bool renderChanged(CGFloat frame);

private:
    std::shared_ptr<NodeOutput> parent_;
    bool hasUpdate_ = false;
    bool isEnabled_ = true;
};

} // namespace tavelo
