/*
 * Joins the path before a group with the group's own path and caches the result. outputChanged
 * does the building, so after a new transform outputPath is null until it has run.
 */
#include "tavelo/mainthread/GroupOutputNode.hpp"

namespace tavelo {

bool GroupOutputNode::outputChanged(CGFloat frame) {
    const bool parentChanged = parent_ && parent_->outputChanged(frame);
    if (!isEnabled_) {
        outputPath_ = parent_ ? parent_->outputPath() : nullptr;
        return parentChanged;
    }
    if (parentChanged) outputPath_ = nullptr;
    if (rootNode_ && rootNode_->outputChanged(frame)) outputPath_ = nullptr;
    if (outputPath_) return parentChanged;

    CGMutablePathRef path = CGMutablePath::make();
    if (parent_) {
        if (CGPathRef parentPath = parent_->outputPath()) path->addPath(*parentPath);
    }
    if (rootNode_) {
        if (CGPathRef content = rootNode_->outputPath()) {
            // A path is flat, so only the affine part of the 3D transform can move it.
            path->addPath(*content, CATransform3DGetAffineTransform(transform_));
        }
    }
    outputPath_ = std::move(path);
    return true;
}

} // namespace tavelo
