#include "tavelo/mainthread/AnimatorNode.hpp"

#include <cstddef>
#include <vector>

namespace tavelo {

namespace {

// A node that a walk passed on its way up, with the forced flag it was reached with.
struct WalkStep {
    AnimatorNode* node;
    bool forced;
};

// The nodes of the walks in progress. A group walks its inner chain from inside its own step,
// so walks nest: each uses the entries above the ones that were there when it began.
std::vector<WalkStep>& walkSteps() {
    thread_local std::vector<WalkStep> steps;
    return steps;
}

// Gives a walk's entries back, also when a step throws.
class WalkScope {
public:
    WalkScope() : steps_(walkSteps()), base_(steps_.size()) {}
    ~WalkScope() { steps_.resize(base_); }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

    std::vector<WalkStep>& steps() const noexcept { return steps_; }
    std::size_t base() const noexcept { return base_; }

private:
    std::vector<WalkStep>& steps_;
    std::size_t base_;
};

} // namespace

AnimatorNode::~AnimatorNode() {
    // Parents that only this chain holds are freed one after another, not by nested destructors.
    std::shared_ptr<AnimatorNode> parent = std::move(parentNode_);
    while (parent && parent.use_count() == 1) parent = std::move(parent->parentNode_);
}

bool AnimatorNode::setParentNode(std::shared_ptr<AnimatorNode> parent) {
    for (const AnimatorNode* node = parent.get(); node != nullptr; node = node->parentNode_.get()) {
        if (node == this) return false;
    }
    parentNode_ = std::move(parent);
    return true;
}

bool AnimatorNode::applyExtraContentUpdates(CGFloat, bool forced) { return forced; }

void AnimatorNode::applyExtraOutputUpdates(CGFloat, bool) {}

bool AnimatorNode::needsOutputRegeneration(CGFloat) const { return hasLocalUpdates_; }

// The walks do what a recursion through `parentNode` does, in the same order: on the way up each
// node's checks before its parent's, on the way down each node's updates after its parent's.

bool AnimatorNode::refreshContents(CGFloat frame, bool forced) {
    WalkScope scope;
    std::vector<WalkStep>& steps = scope.steps();
    bool upstream = false;
    for (AnimatorNode* node = this; node != nullptr; node = node->parentNode_.get()) {
        // A disabled node passes the walk to its parent and changes nothing of its own.
        if (!node->isEnabled_) continue;
        if (!forced && node->lastUpdateFrame_ == frame) {
            upstream = node->hasUpstreamUpdates_ || (node->forwardsLocalChanges() && node->hasLocalUpdates_);
            break;
        }
        node->hasLocalUpdates_ = forced || node->propertyMap_->anyPropertyNeedsUpdate(frame);
        steps.push_back({node, forced});
    }
    for (std::size_t i = steps.size(); i-- > scope.base();) {
        AnimatorNode* node = steps[i].node;
        node->hasUpstreamUpdates_ = upstream;
        if (node->hasLocalUpdates_) node->propertyMap_->updateAllProperties(frame);
        const bool extra = node->applyExtraContentUpdates(frame, forced);
        node->hasUpstreamUpdates_ = extra || node->hasUpstreamUpdates_;
        upstream = node->hasUpstreamUpdates_ || (node->forwardsLocalChanges() && node->hasLocalUpdates_);
    }
    return upstream;
}

bool AnimatorNode::refreshOutputs(CGFloat frame, bool forced) {
    WalkScope scope;
    std::vector<WalkStep>& steps = scope.steps();
    bool upstream = false;
    bool force = forced;
    for (AnimatorNode* node = this; node != nullptr; node = node->parentNode_.get()) {
        if (!node->isEnabled_) {
            node->lastUpdateFrame_ = frame;
            continue;
        }
        if (!force) {
            if (node->lastUpdateFrame_ == frame) {
                upstream = node->hasUpstreamUpdates_ || node->hasLocalUpdates_;
                break;
            }
            // Reached unforced, the node decides whether everything above it rebuilds.
            force = node->demandsUpstreamOutputRefresh();
        }
        steps.push_back({node, force});
    }
    for (std::size_t i = steps.size(); i-- > scope.base();) {
        const WalkStep step = steps[i];
        AnimatorNode* node = step.node;
        node->hasUpstreamUpdates_ = upstream || node->hasUpstreamUpdates_;
        node->applyExtraOutputUpdates(frame, step.forced);
        if (step.forced || node->needsOutputRegeneration(frame)) {
            node->lastUpdateFrame_ = frame;
            node->regenerateOutput(frame);
        }
        upstream = node->hasUpstreamUpdates_ || node->hasLocalUpdates_;
    }
    return upstream;
}

void AnimatorNode::refreshTree(CGFloat frame, bool forced) {
    refreshContents(frame, forced);
    refreshOutputs(frame, forced);
}

std::optional<std::vector<std::shared_ptr<AnimatorNode>>> animatorNodes(
    const std::shared_ptr<KeypathSearchable>& node, const AnimationKeypath& keypath) {
    const std::vector<std::string>& keys = keypath.keys();
    if (keys.empty()) {
        return std::nullopt;
    }
    std::string name = node->keypathName();
    auto asAnimator = std::dynamic_pointer_cast<AnimatorNode>(node);
    std::optional<AnimationKeypath> remaining = keypath.popKey(name);
    if (!remaining) {
        if (asAnimator && matchesKeypathKey(keys[0], name)) {
            return std::vector<std::shared_ptr<AnimatorNode>>{asAnimator};
        }
        return std::nullopt;
    }
    std::vector<std::shared_ptr<AnimatorNode>> result;
    if (asAnimator && remaining->keys().empty()) {
        result.push_back(asAnimator);
    }
    // "**" may also cover this node when a child bears the name of the key after it.
    bool anyLevelsFirst = keys[0] == "**" && keys.size() >= 2;
    for (const auto& child : node->childKeypaths()) {
        if (auto below = animatorNodes(child, *remaining)) {
            result.insert(result.end(), below->begin(), below->end());
        }
        if (anyLevelsFirst && matchesKeypathKey(keys[1], child->keypathName())) {
            if (auto below = animatorNodes(child, keypath)) {
                result.insert(result.end(), below->begin(), below->end());
            }
        }
    }
    if (result.empty()) {
        return std::nullopt;
    }
    return result;
}

} // namespace tavelo
