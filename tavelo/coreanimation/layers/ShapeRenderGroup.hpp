#pragma once

#include "tavelo/model/ShapeItem.hpp"

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tavelo {

// A shape item with the names of the groups around it, outermost first, empty names left out.
struct ShapeItemLayerItem {
    std::shared_ptr<const ShapeItem> item;
    std::vector<std::string> groupPath;
};

// The item's class is T itself, not a subclass.
template <typename T>
bool isExactly(const ShapeItem& item) {
    return typeid(item) == typeid(T);
}

// Items of these kinds draw a path.
bool drawsPath(const ShapeItem& item) noexcept;
// Fills and gradient fills.
bool isFillItem(const ShapeItem& item) noexcept;
// Fills, strokes and their gradient forms.
bool isDrawingItem(const ShapeItem& item) noexcept;

// Paths with the fills, strokes and modifiers that apply to them. A layer draws one path with one
// fill and one stroke, so a group's items are sorted into these before layers are made.
struct ShapeRenderGroup {
    // In document order.
    std::vector<ShapeItemLayerItem> pathItems;
    // In the order they were added.
    std::vector<ShapeItemLayerItem> otherItems;

    // One group per fill or stroke, each with every modifier; the group itself when it holds one
    // stroke before one fill of equal opacity. No groups without a fill or stroke.
    std::vector<ShapeRenderGroup> splitByFillsAndStrokes() const;
};

struct ShapeRenderGroups {
    // Each with at least one path, in order.
    std::vector<ShapeRenderGroup> renderGroups;
    // The entries whose item no render group uses, in order; child groups inherit them.
    std::vector<ShapeItemLayerItem> leftoverItems;
};

// A fill closes the paths before it, strokes and modifiers apply to every path before them, and a
// path after a trim starts anew. Two fills in a row paint the same paths unless child groups can
// inherit the second.
ShapeRenderGroups shapeRenderGroups(const std::vector<ShapeItemLayerItem>& items,
                                    bool groupHasChildGroupsToInheritLeftoverItems);

} // namespace tavelo
