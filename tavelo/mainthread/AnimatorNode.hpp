#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/dynamic/KeypathSearchable.hpp"
#include "tavelo/mainthread/NodeOutput.hpp"
#include "tavelo/mainthread/NodePropertyMap.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace tavelo {

// One node of a chain built from the shape items of a group: each node points to the node made
// before it, and the last one, driven by its owner every frame, asks its way up which properties
// changed, evaluates them and rebuilds only the outputs that depend on a change.
//
// A link that would close a chain on itself is refused, so every walk ends. The walks go up the
// chain in a loop rather than by recursion: a group of many thousand items, or a long line of
// parent layers, does not exhaust the stack.
class AnimatorNode : public KeypathSearchable {
public:
    ~AnimatorNode() override;

    // The node's property set, also its searchable face.
    NodePropertyMap& propertyMap() const noexcept { return *propertyMap_; }
    // The node before this one, or none for the first of a chain.
    const std::shared_ptr<AnimatorNode>& parentNode() const noexcept { return parentNode_; }
    // Links the node after `parent` (none unlinks it). Refused, with the link unchanged, when
    // `parent` is this node or comes after it; whether the link was made.
    bool setParentNode(std::shared_ptr<AnimatorNode> parent);
    virtual std::shared_ptr<NodeOutput> outputNode() const = 0;

    bool isEnabled() const noexcept { return isEnabled_; }
    virtual void setIsEnabled(bool enabled) { isEnabled_ = enabled; }
    // The node's own properties changed in the frame being processed.
    bool hasLocalUpdates() const noexcept { return hasLocalUpdates_; }
    void setHasLocalUpdates(bool value) noexcept { hasLocalUpdates_ = value; }
    // Something upstream changed in the frame being processed.
    bool hasUpstreamUpdates() const noexcept { return hasUpstreamUpdates_; }
    void setHasUpstreamUpdates(bool value) noexcept { hasUpstreamUpdates_ = value; }
    // The frame of the last output walk that rebuilt the output (or passed a disabled node).
    std::optional<CGFloat> lastUpdateFrame() const noexcept { return lastUpdateFrame_; }
    void setLastUpdateFrame(std::optional<CGFloat> frame) noexcept { lastUpdateFrame_ = frame; }

    // Rebuilds the output from the current property values.
    virtual void regenerateOutput(CGFloat frame) = 0;
    // Whether a change of this node's own properties is a change for the nodes after it.
    virtual bool forwardsLocalChanges() const { return true; }
    // Whether every output before this node must be rebuilt.
    virtual bool demandsUpstreamOutputRefresh() const { return false; }
    // Work after the properties were updated; the answer counts as an upstream change.
    virtual bool applyExtraContentUpdates(CGFloat frame, bool forced);
    // Work after the outputs before this node were refreshed.
    virtual void applyExtraOutputUpdates(CGFloat frame, bool forced);
    virtual bool needsOutputRegeneration(CGFloat frame) const;

    // The content walk: records the local and upstream changes of every node up the chain and
    // evaluates changed properties; whether this node has changes for the node after it.
    bool refreshContents(CGFloat frame, bool forced);
    // The output walk, after the content walk of the same frame: rebuilds the outputs that
    // depend on a change; whether outputs up to this node changed.
    bool refreshOutputs(CGFloat frame, bool forced);
    // Both walks, as the owner of a chain drives its last node.
    void refreshTree(CGFloat frame, bool forced);

    // Searchable through the property set: its name and properties, no children, no layer.
    std::string keypathName() const override { return propertyMap_->keypathName(); }
    Properties keypathProperties() const override { return propertyMap_->keypathProperties(); }
    Children childKeypaths() const override { return {}; }
    std::shared_ptr<CALayer> keypathLayer() const override { return nullptr; }

protected:
    // `parentNode` is a node made before this one, so the chain cannot close on itself.
    AnimatorNode(std::shared_ptr<NodePropertyMap> propertyMap, std::shared_ptr<AnimatorNode> parentNode)
        : propertyMap_(std::move(propertyMap)), parentNode_(std::move(parentNode)) {}

    // The output of the node before this one, or none: the parent of this node's output.
    std::shared_ptr<NodeOutput> parentOutput() const { return parentNode_ ? parentNode_->outputNode() : nullptr; }

private:
    std::shared_ptr<NodePropertyMap> propertyMap_;
    std::shared_ptr<AnimatorNode> parentNode_;
    bool hasLocalUpdates_ = false;
    bool hasUpstreamUpdates_ = false;
    std::optional<CGFloat> lastUpdateFrame_;
    bool isEnabled_ = true;
};

// The animator nodes that the keypath addresses in the subtree of `node`, or nothing when none.
// With "**" a node may be listed twice. Takes the node as a shared pointer because it may be a
// result itself.
std::optional<std::vector<std::shared_ptr<AnimatorNode>>> animatorNodes(
    const std::shared_ptr<KeypathSearchable>& node, const AnimationKeypath& keypath);

} // namespace tavelo
