#pragma once

#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/TextAnimatorNodeProperties.hpp"
#include "tavelo/mainthread/TextOutputNode.hpp"

#include <memory>

namespace tavelo {

// One text animator of a text layer, in a chain after the animator before it. Its output holds
// what the text layer reads; only the last node's output is ever rebuilt.
class TextAnimatorNode final : public AnimatorNode {
public:
    // `textOutputNode`'s parent is the output of `parentNode`.
    TextAnimatorNode(std::shared_ptr<TextOutputNode> textOutputNode,
                     std::shared_ptr<TextAnimatorNodeProperties> textAnimatorProperties,
                     std::shared_ptr<AnimatorNode> parentNode)
        : AnimatorNode(textAnimatorProperties, std::move(parentNode)), textOutputNode_(std::move(textOutputNode)),
          textAnimatorProperties_(std::move(textAnimatorProperties)) {}

    std::shared_ptr<NodeOutput> outputNode() const override { return textOutputNode_; }
    const std::shared_ptr<TextOutputNode>& textOutputNode() const noexcept { return textOutputNode_; }
    const TextAnimatorNodeProperties& textAnimatorProperties() const noexcept { return *textAnimatorProperties_; }

    // The transform, tracking and stroke width are always the node's own (1 and 0 without
    // any); its opacity is always 1, the animator's opacity going to the selected range only.
    void regenerateOutput(CGFloat frame) override;

private:
    std::shared_ptr<TextOutputNode> textOutputNode_;
    std::shared_ptr<TextAnimatorNodeProperties> textAnimatorProperties_;
};

} // namespace tavelo
