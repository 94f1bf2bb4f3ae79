/*
 * Sorts a flat item list into sets of paths that can be drawn by one shape layer.
 * shapeRenderGroups walks the items once to attach fills, strokes and modifiers to the paths
 * before them, then splits the result by fill and stroke and drops sets without a path. What no
 * remaining set uses is returned as leftovers. Items are told apart by pointer, and the item
 * pointers must not be null.
 */
#include "tavelo/coreanimation/layers/ShapeRenderGroup.hpp"

#include "tavelo/model/OpacityAnimationModel.hpp"
#include "tavelo/model/Trim.hpp"

#include <algorithm>
#include <unordered_set>

namespace tavelo {
namespace {

bool isStrokeItem(const ShapeItem& item) noexcept {
    return item.type == ShapeType::stroke || item.type == ShapeType::gradientStroke;
}

KeyframeGroupPtr<TaveloVector1D> opacityOf(const ShapeItem& item) {
    const auto* model = dynamic_cast<const OpacityAnimationModel*>(&item);
    return model ? model->opacityKeyframes() : nullptr;
}

// Keyframe by keyframe; the expression text does not count.
bool sameOpacity(const ShapeItem& a, const ShapeItem& b) {
    const auto x = opacityOf(a), y = opacityOf(b);
    // Two items without an opacity count as equal; if only one lacks it, they differ.
    if (!x || !y) return !x && !y;
    return *x == *y;
}

bool containsTrim(const std::vector<ShapeItemLayerItem>& items) {
    for (const ShapeItemLayerItem& entry : items) {
        if (isExactly<Trim>(*entry.item)) return true;
    }
    return false;
}

} // namespace

bool drawsPath(const ShapeItem& item) noexcept {
    switch (item.type) {
    case ShapeType::ellipse:
    case ShapeType::rectangle:
    case ShapeType::shape:
    case ShapeType::star: return true;
    default: return false;
    }
}

bool isFillItem(const ShapeItem& item) noexcept {
    return item.type == ShapeType::fill || item.type == ShapeType::gradientFill;
}

bool isDrawingItem(const ShapeItem& item) noexcept {
    return isFillItem(item) || isStrokeItem(item);
}

std::vector<ShapeRenderGroup> ShapeRenderGroup::splitByFillsAndStrokes() const {
    // These pointers refer to entries of otherItems, which must stay unchanged until the groups
    // are built.
    std::vector<const ShapeItemLayerItem*> drawing;
    std::vector<ShapeItemLayerItem> modifiers;
    std::size_t fills = 0, strokes = 0;
    bool strokeBeforeFill = false;
    for (const ShapeItemLayerItem& entry : otherItems) {
        if (!isDrawingItem(*entry.item)) {
            modifiers.push_back(entry);
            continue;
        }
        if (isFillItem(*entry.item)) {
            if (strokes > 0 && fills == 0) strokeBeforeFill = true;
            ++fills;
        } else {
            ++strokes;
        }
        drawing.push_back(&entry);
    }
    // With nothing to draw the predicate never runs, so front() is not read on an empty list.
    const bool sameOpacities = std::all_of(drawing.begin(), drawing.end(), [&](const ShapeItemLayerItem* entry) {
        return sameOpacity(*entry->item, *drawing.front()->item);
    });
    // A shape layer paints its stroke above its fill and has one opacity for both, so one layer
    // suffices only for this order and equal opacities. Fill before stroke needs two layers.
    if (fills == 1 && strokes == 1 && strokeBeforeFill && sameOpacities) return {*this};

    std::vector<ShapeRenderGroup> groups;
    groups.reserve(drawing.size());
    for (const ShapeItemLayerItem* entry : drawing) {
        ShapeRenderGroup group{pathItems, {*entry}};
        group.otherItems.insert(group.otherItems.end(), modifiers.begin(), modifiers.end());
        groups.push_back(std::move(group));
    }
    return groups;
}

ShapeRenderGroups shapeRenderGroups(const std::vector<ShapeItemLayerItem>& items,
                                    bool groupHasChildGroupsToInheritLeftoverItems) {
    std::vector<ShapeRenderGroup> groups(1);
    for (const ShapeItemLayerItem& entry : items) {
        const ShapeItem& item = *entry.item;
        if (drawsPath(item)) {
            // A trim covers only the paths before it, so a later path in the same group would be
            // trimmed too. Path A, trim, path B gives one group for A and one for B.
            if (containsTrim(groups.back().otherItems)) groups.emplace_back();
            groups.back().pathItems.push_back(entry);
        } else if (isFillItem(item)) {
            groups.back().otherItems.push_back(entry);
            // For path A, fill 1, fill 2, the second fill finds its group without paths and takes
            // A from the group before. With child groups it stays without a path and ends up in
            // the leftovers.
            if (groups.size() >= 2 && groups.back().pathItems.empty() && !groupHasChildGroupsToInheritLeftoverItems) {
                groups.back().pathItems = groups[groups.size() - 2].pathItems;
            }
            groups.emplace_back();
        } else {
            // Every group so far gets the entry, also the one just opened after a fill. For path
            // A, fill, path B, stroke, the stroke reaches both A and B.
            for (ShapeRenderGroup& group : groups) group.otherItems.push_back(entry);
        }
    }

    ShapeRenderGroups result;
    std::unordered_set<const ShapeItem*> consumed;
    for (const ShapeRenderGroup& group : groups) {
        for (ShapeRenderGroup& split : group.splitByFillsAndStrokes()) {
            if (split.pathItems.empty()) continue;
            // The items are recorded before the move below empties the split group.
            for (const ShapeItemLayerItem& entry : split.pathItems) consumed.insert(entry.item.get());
            for (const ShapeItemLayerItem& entry : split.otherItems) consumed.insert(entry.item.get());
            result.renderGroups.push_back(std::move(split));
        }
    }
    for (const ShapeItemLayerItem& entry : items) {
        if (!consumed.contains(entry.item.get())) result.leftoverItems.push_back(entry);
    }
    return result;
}

} // namespace tavelo
