#pragma once

#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/PathModifierNode.hpp"
#include "tavelo/model/Trim.hpp"

namespace tavelo {

// "Start", "End" (percent of the length), "Offset" (degrees, 360 a whole length).
class TrimPathProperties final : public NodePropertyMap {
public:
    explicit TrimPathProperties(const Trim& trim);

    const std::shared_ptr<NodeProperty<TaveloVector1D>> start;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> end;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> offset;
    const TrimType type;
};

// Keeps a range of the length of the paths before it: of each compound on its own
// (simultaneously), or along all the paths as one line (individually).
class TrimPathNode final : public PathModifierNode {
public:
    TrimPathNode(std::shared_ptr<AnimatorNode> parentNode, const Trim& trim,
                 std::vector<std::shared_ptr<PathOutputNode>> upstreamPaths);

    const TrimPathProperties& properties() const noexcept { return *properties_; }
    void regenerateOutput(CGFloat frame) override;

private:
    TrimPathNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<TrimPathProperties> properties,
                 std::vector<std::shared_ptr<PathOutputNode>> upstreamPaths);

    void emptyAll(CGFloat frame);
    void trimEach(CGFloat start, CGFloat end, CGFloat offset, CGFloat frame);
    void trimAlong(CGFloat start, CGFloat end, CGFloat offset, CGFloat frame);

    std::shared_ptr<TrimPathProperties> properties_;
};

} // namespace tavelo
