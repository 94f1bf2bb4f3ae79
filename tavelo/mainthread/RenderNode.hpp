#pragma once

#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/Renderable.hpp"

namespace tavelo {

// A paint node (fill, stroke, gradient fill, gradient stroke): its output is its renderer, which
// forwards the path before it. A paint change concerns only its own render layer, never the
// nodes after it.
class RenderNode : public AnimatorNode {
public:
    virtual std::shared_ptr<Renderable> renderer() const = 0;
    std::shared_ptr<NodeOutput> outputNode() const override { return renderer(); }

    void setIsEnabled(bool enabled) override {
        AnimatorNode::setIsEnabled(enabled);
        renderer()->setIsEnabled(enabled);
    }

    bool forwardsLocalChanges() const override { return false; }

protected:
    using AnimatorNode::AnimatorNode;
};

} // namespace tavelo
