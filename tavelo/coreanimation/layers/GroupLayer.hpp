#pragma once

#include "tavelo/coreanimation/layers/BaseAnimationLayer.hpp"
#include "tavelo/coreanimation/layers/LayerContext.hpp"
#include "tavelo/coreanimation/layers/ShapeRenderGroup.hpp"
#include "tavelo/model/Group.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// From a shape layer's item list to layers: one GroupLayer per visible group (and one made in
// code around paths at the top level), the repeater copies, and the ShapeItemLayers of each
// group's render groups. Lists are in document order, the first item front-most, so layers are
// added from the last item to the first.

namespace tavelo {

class GroupLayer final : public BaseAnimationLayer {
public:
    using Item = ShapeItemLayerItem;

    // Builds the child groups, repeater copies and item layers; passes on compatibility errors.
    static std::shared_ptr<GroupLayer> make(std::shared_ptr<const Group> group, std::vector<Item> items,
                                            std::vector<std::string> groupPath, const LayerContext& context);

    GroupLayer(std::shared_ptr<const Group> group, std::vector<Item> items, std::vector<std::string> groupPath);
    GroupLayer(InitLayer tag, const CALayer& layer);
    std::shared_ptr<CALayer> clonePresentation() const override;

    const std::shared_ptr<const Group>& group() const noexcept { return group_; }
    // The group's visible items, then those inherited from the level above.
    const std::vector<Item>& items() const noexcept { return items_; }
    const std::vector<std::string>& groupPath() const noexcept { return groupPath_; }
    const std::vector<Item>& childGroups() const;
    const std::vector<Item>& nonGroupItems() const;

    // The layers below first, then the group's transform and opacity from its first transform item.
    void installAnimations(const LayerAnimationContext& context) override;

private:
    void setupLayerHierarchy(const LayerContext& context);

    std::shared_ptr<const Group> group_;
    std::vector<Item> items_;
    std::vector<std::string> groupPath_;
    mutable std::optional<std::vector<Item>> childGroups_;
    mutable std::optional<std::vector<Item>> nonGroupItems_;
};

// An item list and the repeater after it, if any.
struct RepeaterRun {
    std::vector<ShapeItemLayerItem> items;
    std::optional<ShapeItemLayerItem> repeater;
};

// Each repeater repeats the items before it, back to the previous repeater; the items after the
// last repeater make a run without one.
std::vector<RepeaterRun> splitByRepeaters(const std::vector<ShapeItemLayerItem>& items);

// Adds to `receiver` (a shape layer or group layer) the layers of the list: the runs of its
// repeaters, last run first, or its group layers.
void setupLayerHierarchy(CALayer& receiver, const std::vector<ShapeItemLayerItem>& items,
                         const std::shared_ptr<const Group>& parentGroup,
                         const std::vector<std::string>& parentGroupPath, const LayerContext& context);

// The copies of a run, each with fresh layers inside a RepeaterLayer, the first copy lowest.
void setupRepeaterLayers(CALayer& receiver, const ShapeItemLayerItem& repeater,
                         const std::vector<ShapeItemLayerItem>& items, const std::vector<std::string>& parentGroupPath,
                         const LayerContext& context);

// One layer per visible group, the last group's first; the items no render group of this level
// uses are inherited by every group.
std::vector<std::shared_ptr<GroupLayer>> makeGroupLayers(const std::vector<ShapeItemLayerItem>& items,
                                                         const std::shared_ptr<const Group>& parentGroup,
                                                         const std::vector<std::string>& parentGroupPath,
                                                         const LayerContext& context);

// An inherited item as a child group draws it: a stroke's width divided by the group's scale, so
// that it looks as wide as above; anything else unchanged.
std::shared_ptr<const ShapeItem> scaledCopyForChildGroup(const std::shared_ptr<const ShapeItem>& item,
                                                         const Group& childGroup, const LayerContext& context);

} // namespace tavelo
