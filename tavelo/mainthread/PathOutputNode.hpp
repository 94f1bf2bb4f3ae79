#pragma once

#include "tavelo/core/BezierPath.hpp"
#include "tavelo/core/CompoundBezierPath.hpp"
#include "tavelo/mainthread/NodeOutput.hpp"

#include <optional>
#include <vector>

namespace tavelo {

// The output of a path node: its own paths added to its parent's path. The combined path is
// built when first asked after a change, at most once a frame.
class PathOutputNode final : public NodeOutput {
public:
    explicit PathOutputNode(std::shared_ptr<NodeOutput> parent) : parent_(std::move(parent)) {}

    const std::shared_ptr<NodeOutput>& parent() const noexcept override { return parent_; }
    CGPathRef outputPath() const override { return outputPath_; }
    bool isEnabled() const noexcept override { return isEnabled_; }
    void setIsEnabled(bool enabled) override { isEnabled_ = enabled; }

    // The frame at which the owning node last replaced or extended the paths.
    std::optional<CGFloat> lastUpdateFrame() const noexcept { return lastUpdateFrame_; }
    std::optional<CGFloat> lastPathBuildFrame() const noexcept { return lastPathBuildFrame_; }
    CGFloat totalLength() const noexcept { return totalLength_; }
    const std::vector<CompoundBezierPath>& pathObjects() const noexcept { return pathObjects_; }

    // The node's paths become `path` alone.
    void replacePaths(BezierPath path, CGFloat frame);
    // Adds a compound after the node's paths.
    void appendCompound(CompoundBezierPath compound, CGFloat frame);
    // Empties the node's paths and returns them, in order.
    std::vector<CompoundBezierPath> takeAllPaths(CGFloat frame);

    bool outputChanged(CGFloat frame) override;

private:
    void rebuildPath(CGFloat frame);

    std::shared_ptr<NodeOutput> parent_;
    CGPathRef outputPath_;
    std::optional<CGFloat> lastUpdateFrame_;
    std::optional<CGFloat> lastPathBuildFrame_;
    bool isEnabled_ = true;
    CGFloat totalLength_ = 0;
    std::vector<CompoundBezierPath> pathObjects_;
};

} // namespace tavelo
