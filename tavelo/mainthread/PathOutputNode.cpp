/*
 * Keeps a path node's own paths and a cached combination of them with the parent's path. Each edit
 * stamps the frame and drops the cache; outputChanged then rebuilds it on demand, so outputPath is
 * null between an edit and the next outputChanged call.
 */
#include "tavelo/mainthread/PathOutputNode.hpp"

namespace tavelo {

void PathOutputNode::replacePaths(BezierPath path, CGFloat frame) {
    lastUpdateFrame_ = frame;
    outputPath_ = nullptr;
    // Measured before the path is moved into the list on the last line.
    totalLength_ = path.length();
    pathObjects_.clear();
    pathObjects_.emplace_back(std::move(path));
}

void PathOutputNode::appendCompound(CompoundBezierPath compound, CGFloat frame) {
    lastUpdateFrame_ = frame;
    outputPath_ = nullptr;
    totalLength_ += compound.length();
    pathObjects_.push_back(std::move(compound));
}

std::vector<CompoundBezierPath> PathOutputNode::takeAllPaths(CGFloat frame) {
    lastUpdateFrame_ = frame;
    outputPath_ = nullptr;
    totalLength_ = 0;
    std::vector<CompoundBezierPath> taken = std::move(pathObjects_);
    // A moved-from vector has unspecified contents, so it is cleared explicitly before compounds
    // are appended again.
    pathObjects_.clear();
    return taken;
}

bool PathOutputNode::outputChanged(CGFloat frame) {
    // A disabled output stands in for its parent: its own paths are left out and edits to them are
    // not reported as a change.
    if (!isEnabled_) {
        const bool parentChanged = parent_ && parent_->outputChanged(frame);
        outputPath_ = parent_ ? parent_->outputPath() : nullptr;
        return parentChanged;
    }
    // The parent is asked first because the call also brings its combined path up to date, which
    // rebuildPath then copies.
    const bool upstreamChanged = parent_ && parent_->outputChanged(frame);
    // Several downstream outputs may ask in one frame: the path built for it stays.
    if (upstreamChanged && lastPathBuildFrame_ != frame) outputPath_ = nullptr;
    if (!outputPath_) rebuildPath(frame);
    return upstreamChanged || lastUpdateFrame_ == frame;
}

void PathOutputNode::rebuildPath(CGFloat frame) {
    lastPathBuildFrame_ = frame;
    CGMutablePathRef path = CGMutablePath::make();
    if (parent_) {
        if (CGPathRef parentPath = parent_->outputPath()) path->addPath(*parentPath);
    }
    for (const CompoundBezierPath& compound : pathObjects_) {
        for (const BezierPath& bezier : compound.paths()) bezier.addTo(*path);
    }
    outputPath_ = std::move(path);
}

} // namespace tavelo
