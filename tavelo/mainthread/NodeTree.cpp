/*
 * Turns a list of shape items into a chain of animator nodes in which each new node takes the last
 * one made as its parent. While the chain grows, the tree also gathers the path outputs and the
 * render layers, so a node sees only what earlier items have registered. Groups recurse: a nested
 * list gets its own tree, whose paths are then added to the enclosing one. Item order therefore
 * decides which paths a trim or rounded corners item rewrites.
 */
#include "tavelo/mainthread/NodeTree.hpp"

#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/mainthread/EllipseNode.hpp"
#include "tavelo/mainthread/FillNode.hpp"
#include "tavelo/mainthread/GradientFillNode.hpp"
#include "tavelo/mainthread/GradientStrokeNode.hpp"
#include "tavelo/mainthread/GroupNode.hpp"
#include "tavelo/mainthread/PolygonNode.hpp"
#include "tavelo/mainthread/RectangleNode.hpp"
#include "tavelo/mainthread/RoundedCornersNode.hpp"
#include "tavelo/mainthread/ShapeNode.hpp"
#include "tavelo/mainthread/ShapeRenderLayer.hpp"
#include "tavelo/mainthread/StarNode.hpp"
#include "tavelo/mainthread/StrokeNode.hpp"
#include "tavelo/mainthread/TrimPathNode.hpp"
#include "tavelo/model/Group.hpp"
#include "tavelo/model/Repeater.hpp"

namespace tavelo {

namespace {

// The node of one item after `previous`, or none for an item that makes no node.
std::shared_ptr<AnimatorNode> makeNode(const ShapeItem& item, const std::shared_ptr<AnimatorNode>& previous,
                                       NodeTree& tree) {
    if (const auto* fill = dynamic_cast<const Fill*>(&item)) return std::make_shared<FillNode>(previous, *fill);
    if (const auto* stroke = dynamic_cast<const Stroke*>(&item)) return std::make_shared<StrokeNode>(previous, *stroke);
    if (const auto* gradient = dynamic_cast<const GradientFill*>(&item)) {
        return std::make_shared<GradientFillNode>(previous, *gradient);
    }
    if (const auto* gradient = dynamic_cast<const GradientStroke*>(&item)) {
        return std::make_shared<GradientStrokeNode>(previous, *gradient);
    }
    if (const auto* ellipse = dynamic_cast<const Ellipse*>(&item)) {
        return std::make_shared<EllipseNode>(previous, *ellipse);
    }
    if (const auto* rectangle = dynamic_cast<const Rectangle*>(&item)) {
        return std::make_shared<RectangleNode>(previous, *rectangle);
    }
    if (const auto* star = dynamic_cast<const Star*>(&item)) {
        switch (star->starType) {
        case StarType::star: return std::make_shared<StarNode>(previous, *star);
        case StarType::polygon: return std::make_shared<PolygonNode>(previous, *star);
        case StarType::none: return nullptr;
        }
        // Reached only when the star type holds a value outside the enumerators; the item then
        // makes no node, as with none.
        return nullptr;
    }
    if (const auto* shape = dynamic_cast<const Shape*>(&item)) return std::make_shared<ShapeNode>(previous, *shape);
    if (const auto* trim = dynamic_cast<const Trim*>(&item)) {
        // The trim is handed the paths gathered so far. For the items ellipse, trim, rectangle it
        // gets the ellipse's output alone, because the rectangle's is registered later.
        return std::make_shared<TrimPathNode>(previous, *trim, tree.paths);
    }
    if (const auto* corners = dynamic_cast<const RoundedCorners*>(&item)) {
        return std::make_shared<RoundedCornersNode>(previous, *corners, tree.paths);
    }
    if (const auto* group = dynamic_cast<const Group*>(&item)) {
        // The inner tree starts with no paths, so a modifier inside the group cannot reach paths
        // outside it.
        const NodeTree inner = makeNodeTree(group->items);
        auto node = std::make_shared<GroupNode>(group->name, previous, inner);
        // Registering the inner paths at this level lets a trim or rounded corners item after the
        // group rewrite them too.
        tree.paths.insert(tree.paths.end(), inner.paths.begin(), inner.paths.end());
        tree.renderContainers.push_back(node->container());
        return node;
    }
    if (dynamic_cast<const Repeater*>(&item)) {
        TaveloLogger::shared()->warn(kRepeaterNotSupported, CallSite{"ItemsExtension", 91});
    }
    return nullptr;
}

} // namespace

NodeTree makeNodeTree(const ShapeItemList& items) {
    NodeTree tree;
    for (const auto& item : items) {
        if (!item || item->hidden || item->type == ShapeType::unknown) continue;
        // A transform is stored aside and makes no node, so the chain runs on unbroken from the
        // item before it to the item after it.
        if (auto transform = std::dynamic_pointer_cast<const ShapeTransform>(item)) {
            tree.transform = std::move(transform);
            continue;
        }
        std::shared_ptr<AnimatorNode> node = makeNode(*item, tree.rootNode, tree);
        // Without a node the root stays as it was, and the next item is chained to the last node
        // that was made.
        if (!node) continue;
        tree.rootNode = node;
        tree.childrenNodes.push_back(node);
        // Registered only after makeNode has returned, so the list passed to a modifier holds
        // earlier outputs only.
        if (const auto path = std::dynamic_pointer_cast<PathNode>(node)) tree.paths.push_back(path->pathOutput());
        if (const auto paint = std::dynamic_pointer_cast<RenderNode>(node)) {
            tree.renderContainers.push_back(std::make_shared<ShapeRenderLayer>(paint->renderer()));
        }
    }
    return tree;
}

} // namespace tavelo
