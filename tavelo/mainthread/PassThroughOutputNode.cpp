/*
 * Forwards the parent's path and change answer; outputChanged can raise the change flag but never
 * lowers it, so renderChanged keeps answering true until setHasUpdate(false) is called.
 */
#include "tavelo/mainthread/PassThroughOutputNode.hpp"

namespace tavelo {

CGPathRef PassThroughOutputNode::outputPath() const { return parent_ ? parent_->outputPath() : nullptr; }

bool PassThroughOutputNode::outputChanged(CGFloat frame) {
    const bool parentChanged = parent_ && parent_->outputChanged(frame);
    hasUpdate_ = parentChanged || hasUpdate_;
    return parentChanged;
}

bool PassThroughOutputNode::renderChanged(CGFloat frame) {
    outputChanged(frame);
    return hasUpdate_;
}

} // namespace tavelo
