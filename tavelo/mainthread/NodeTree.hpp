#pragma once

#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/PathOutputNode.hpp"
#include "tavelo/mainthread/ShapeContainerLayer.hpp"
#include "tavelo/model/ShapeItem.hpp"
#include "tavelo/model/ShapeTransform.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace tavelo {

// The nodes built from one list of shape items: a chain in item order, the path outputs that
// trims and rounded corners rewrite, and the layers that show the paints and nested groups.
struct NodeTree {
    // The last node made, which the owner drives; none for a list that made no node.
    std::shared_ptr<AnimatorNode> rootNode;
    // The list's transform item; a later one replaces an earlier one.
    std::shared_ptr<const ShapeTransform> transform;
    // A render layer per paint node and the container of each nested group, in item order.
    std::vector<std::shared_ptr<ShapeContainerLayer>> renderContainers;
    // The path outputs at this level and inside nested groups, in item order.
    std::vector<std::shared_ptr<PathOutputNode>> paths;
    // Every node made at this level, in item order.
    std::vector<std::shared_ptr<AnimatorNode>> childrenNodes;
};

// What is shown instead of a repeater, which this engine does not draw.
inline constexpr std::string_view kRepeaterNotSupported =
    "The Main Thread rendering engine doesn't currently support repeaters.\n"
    "To play an animation with repeaters, you can use the Core Animation rendering engine instead.";

// The tree of `items`. Hidden items, items of unknown kind, stars of no star type and kinds
// without a node are left out; a repeater is left out with a warning.
NodeTree makeNodeTree(const ShapeItemList& items);

} // namespace tavelo
