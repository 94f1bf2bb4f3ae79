/*
 * Turns a list of shape items into a tree of layers. The free setupLayerHierarchy splits a list at
 * its repeaters or hands it to makeGroupLayers, which calls GroupLayer::make for each group; that
 * calls setupLayerHierarchy again for the group's own items, so the recursion follows the nesting
 * of the groups. Items that a level does not use itself are passed down into its groups, with
 * stroke widths corrected for the group's scale. Once its child groups are in place, each group
 * layer adds the item layers for its own paths above them. Transform and opacity come later,
 * through installAnimations.
 */
#include "tavelo/coreanimation/layers/GroupLayer.hpp"

#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/coreanimation/animations/Keyframes+combined.hpp"
#include "tavelo/coreanimation/layers/RepeaterLayer.hpp"
#include "tavelo/coreanimation/layers/ShapeAnimations.hpp"
#include "tavelo/coreanimation/layers/ShapeItemLayer.hpp"
#include "tavelo/coreanimation/layers/TransformAnimations.hpp"
#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/model/Repeater.hpp"
#include "tavelo/model/Shape.hpp"
#include "tavelo/model/ShapeTransform.hpp"
#include "tavelo/model/StrokeShapeItem.hpp"
#include "tavelo/model/Trim.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace tavelo {
namespace {

// A double as the messages print it: whole numbers with ".0", others in their shortest form.
std::string numberText(double value) {
    // The bound keeps the cast within the range of long long. 50 gives "50.0", while 0.5 goes on
    // to to_chars and gives "0.5".
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e16) {
        return std::to_string(static_cast<long long>(value)) + ".0";
    }
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[32];
    // The shortest form of a double takes at most 24 characters, so the buffer is large enough.
    // to_chars writes no terminating zero, which is why the string is made from the two pointers.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string separateScaleMessage(double x, double y, const std::string& stroke) {
    return "The Core Animation rendering engine doesn't support applying separate x/y scale values (x: " +
           numberText(x) + ", y: " + numberText(y) + ") to this stroke item (" + stroke + ").";
}

} // namespace

// The constructor only stores its arguments; the layers below are built here, once the object
// exists. A GroupLayer constructed directly has its items but not their layers.
std::shared_ptr<GroupLayer> GroupLayer::make(std::shared_ptr<const Group> group, std::vector<Item> items,
                                             std::vector<std::string> groupPath, const LayerContext& context) {
    auto layer = std::make_shared<GroupLayer>(std::move(group), std::move(items), std::move(groupPath));
    layer->setupLayerHierarchy(context);
    return layer;
}

GroupLayer::GroupLayer(std::shared_ptr<const Group> group, std::vector<Item> items, std::vector<std::string> groupPath)
    : group_(std::move(group)), items_(std::move(items)), groupPath_(std::move(groupPath)) {}

// The two cached lists are not copied: they start unset and are filled again from items_ when
// asked for. Given a layer of another type, group_ stays null and the lists stay empty.
GroupLayer::GroupLayer(InitLayer tag, const CALayer& layer) : BaseAnimationLayer(tag, layer) {
    if (const auto* other = dynamic_cast<const GroupLayer*>(&layer)) {
        group_ = other->group_;
        items_ = other->items_;
        groupPath_ = other->groupPath_;
    }
}

std::shared_ptr<CALayer> GroupLayer::clonePresentation() const {
    return std::make_shared<GroupLayer>(InitLayer{}, *this);
}

const std::vector<GroupLayer::Item>& GroupLayer::childGroups() const {
    if (!childGroups_) {
        // Setting the optional before the loop marks the list as computed even if no group is
        // found, so an empty result is not searched for again. This relies on items_ staying as it
        // was at construction.
        childGroups_.emplace();
        for (const Item& entry : items_) {
            if (isExactly<Group>(*entry.item)) childGroups_->push_back(entry);
        }
    }
    return *childGroups_;
}

const std::vector<GroupLayer::Item>& GroupLayer::nonGroupItems() const {
    if (!nonGroupItems_) {
        nonGroupItems_.emplace();
        for (const Item& entry : items_) {
            if (!isExactly<Group>(*entry.item)) nonGroupItems_->push_back(entry);
        }
    }
    return *nonGroupItems_;
}

void GroupLayer::setupLayerHierarchy(const LayerContext& context) {
    // The qualified name picks the free function, since the plain one would find this member.
    // Passing group_, which is not null, tells makeGroupLayers that the paths already have a
    // group; with null it would wrap them in a new group at each level and never end.
    tavelo::setupLayerHierarchy(*this, items_, group_, groupPath_, context);

    // Every item takes part, repeaters too: the items before a repeater are drawn by its copies
    // and once more here, on top of them.
    const auto renderGroups = shapeRenderGroups(items_, !childGroups().empty()).renderGroups;
    // Added after the child groups, so these layers lie above them.
    for (auto group = renderGroups.rbegin(); group != renderGroups.rend(); ++group) {
        const auto& paths = group->pathItems;
        // Two or more plain shapes without a Trim share one layer with a combined path. Three
        // Shapes make one ShapeItemLayer, but three Shapes with a Trim, or two Shapes beside
        // another kind of path item, make three.
        const bool combinable =
            paths.size() >= 2 &&
            std::all_of(paths.begin(), paths.end(), [](const Item& entry) { return isExactly<Shape>(*entry.item); }) &&
            std::none_of(group->otherItems.begin(), group->otherItems.end(),
                         [](const Item& entry) { return isExactly<Trim>(*entry.item); });
        if (combinable) {
            std::vector<KeyframeGroupPtr<BezierPath>> shapes;
            shapes.reserve(paths.size());
            // The cast relies on combinable, which has checked that each path is exactly a Shape.
            for (const Item& entry : paths) shapes.push_back(static_cast<const Shape&>(*entry.item).path);
            auto combined = std::make_shared<const CombinedShapeItem>(
                group_->name, std::make_shared<const KeyframeGroup<std::vector<BezierPath>>>(
                                  Keyframes::combined(context, shapes, false)));
            // One layer can carry only one group path, so the combined item takes that of its
            // first path, even if the others were inherited from another level.
            addSublayer(ShapeItemLayer::make({std::move(combined), paths.front().groupPath}, group->otherItems, context));
            continue;
        }
        for (const Item& path : paths) addSublayer(ShapeItemLayer::make(path, group->otherItems, context));
    }
}

void GroupLayer::installAnimations(const LayerAnimationContext& context) {
    BaseAnimationLayer::installAnimations(context);
    const auto& others = nonGroupItems();
    // The group's own items come before the inherited ones in items_, so its own transform is
    // found first.
    const auto found = std::find_if(others.begin(), others.end(),
                                    [](const Item& entry) { return isExactly<ShapeTransform>(*entry.item); });
    if (found == others.end()) return;
    const auto& transform = static_cast<const ShapeTransform&>(*found->item);
    const LayerAnimationContext transformContext = addingKeypathComponents(context, *found);
    addTransformAnimations(*this, transform, transformContext);
    // The model holds opacity in percent, the layer property runs from 0 to 1: 50 becomes 0.5.
    addAnimation<TaveloVector1D, CGFloat>(*this, LayerProperty<CGFloat>::opacity(), *transform.opacity,
                                          [](const TaveloVector1D& v) -> CGFloat { return v.value / 100; },
                                          transformContext);
}

// For A, B, R1, C, R2, D, where R1 and R2 are repeaters, the runs are A and B with R1, C with R2,
// and D alone. An empty list gives no runs, and a repeater with nothing before it gives a run
// without items.
std::vector<RepeaterRun> splitByRepeaters(const std::vector<ShapeItemLayerItem>& items) {
    std::vector<RepeaterRun> runs;
    for (const ShapeItemLayerItem& entry : items) {
        // A run is closed by its repeater, so the next item opens a new one. Only the last run can
        // therefore lack a repeater.
        if (runs.empty() || runs.back().repeater) runs.emplace_back();
        if (isExactly<Repeater>(*entry.item)) runs.back().repeater = entry;
        else runs.back().items.push_back(entry);
    }
    return runs;
}

void setupLayerHierarchy(CALayer& receiver, const std::vector<ShapeItemLayerItem>& items,
                         const std::shared_ptr<const Group>& parentGroup,
                         const std::vector<std::string>& parentGroupPath, const LayerContext& context) {
    // A run without a repeater comes back to this function, but holds no Repeater any more, so it
    // goes straight to makeGroupLayers.
    if (std::any_of(items.begin(), items.end(), [](const ShapeItemLayerItem& entry) { return isExactly<Repeater>(*entry.item); })) {
        const auto runs = splitByRepeaters(items);
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            if (run->repeater) setupRepeaterLayers(receiver, *run->repeater, run->items, parentGroupPath, context);
            else setupLayerHierarchy(receiver, run->items, parentGroup, parentGroupPath, context);
        }
        return;
    }
    for (const auto& layer : makeGroupLayers(items, parentGroup, parentGroupPath, context)) receiver.addSublayer(layer);
}

// The item passed as repeater must hold a Repeater, as the cast below does not check it;
// splitByRepeaters sees to that.
void setupRepeaterLayers(CALayer& receiver, const ShapeItemLayerItem& repeater,
                         const std::vector<ShapeItemLayerItem>& items, const std::vector<std::string>& parentGroupPath,
                         const LayerContext& context) {
    const auto& model = static_cast<const Repeater&>(*repeater.item);
    // The number of layers is fixed while the tree is built, so the count cannot change over time.
    assertSingleKeyframe(*model.copies, CompatibilityMessage::repeaterCopies, context);
    const std::size_t asked = repeaterCopyCount(model);
    // The integer division gives what the repeaters around this one leave of the limit. If the
    // limit were 1000 and 20 copies were already being made around it, this repeater could make at
    // most 50.
    const std::size_t copies = std::min(asked, kMaxNestedRepeaterCopies / context.repeatedCopies);
    // The flag is behind a shared pointer, so all copies of the context see the same one. It is
    // set only when copies are really cut, because the comparison comes first.
    if (copies < asked && !std::exchange(*context.repeaterCopiesLeftOut, true)) {
        TaveloLogger::shared()->warn([&] {
            return "Nested repeaters make at most " + std::to_string(kMaxNestedRepeaterCopies) +
                   " copies in all: the repeater \"" + model.name + "\" in " + context.layerName + " makes " +
                   std::to_string(copies) + " of its " + std::to_string(asked) + " copies, and others may be cut too.";
        });
    }
    LayerContext inner = context;
    // Repeaters nested in these items divide by this product, so it must not become 0. With 4
    // copies around and 5 here it is 20, and since copies was capped above, it does not pass the
    // limit.
    inner.repeatedCopies = context.repeatedCopies * std::max<std::size_t>(copies, 1);
    for (std::size_t index = 0; index < copies; ++index) {
        // A layer can have only one superlayer, so each copy needs layers built anew. The null
        // parent group makes makeGroupLayers wrap loose paths of the run in a group.
        for (const auto& layer : makeGroupLayers(items, nullptr, parentGroupPath, inner)) {
            const auto copy = std::make_shared<RepeaterLayer>(model, index);
            copy->addSublayer(layer);
            receiver.addSublayer(copy);
        }
    }
}

std::vector<std::shared_ptr<GroupLayer>> makeGroupLayers(const std::vector<ShapeItemLayerItem>& items,
                                                         const std::shared_ptr<const Group>& parentGroup,
                                                         const std::vector<std::string>& parentGroupPath,
                                                         const LayerContext& context) {
    std::vector<std::shared_ptr<const Group>> groups;
    std::vector<ShapeItemLayerItem> others;
    for (const ShapeItemLayerItem& entry : items) {
        if (entry.item->hidden) continue;
        if (isExactly<Group>(*entry.item)) groups.push_back(std::static_pointer_cast<const Group>(entry.item));
        else others.push_back(entry);
    }
    // Only group layers make item layers, so paths at the top level get a group of their own.
    if (!parentGroup && std::any_of(others.begin(), others.end(),
                                    [](const ShapeItemLayerItem& entry) { return drawsPath(*entry.item); })) {
        // The wrapping group takes the whole list, groups included, so others is cleared to keep
        // its items from being inherited a second time. Hidden items are dropped below, when the
        // group's own list is made. The empty name adds nothing to the group path.
        ShapeItemList all;
        all.reserve(items.size());
        for (const ShapeItemLayerItem& entry : items) all.push_back(entry.item);
        groups = {std::make_shared<const Group>(std::string(), std::move(all))};
        others.clear();
    }
    const auto leftover = shapeRenderGroups(others, !groups.empty()).leftoverItems;

    std::vector<std::shared_ptr<GroupLayer>> layers;
    layers.reserve(groups.size());
    for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
        std::vector<std::string> groupPath = parentGroupPath;
        if (!(*group)->name.empty()) groupPath.push_back((*group)->name);
        std::vector<ShapeItemLayerItem> own;
        for (const auto& item : (*group)->items) {
            if (!item->hidden) own.push_back({item, groupPath});
        }
        // Inherited items go after the group's own and keep the group path of the level they came
        // from. Each group gets its own scaled copies, as the groups may differ in scale.
        for (const ShapeItemLayerItem& entry : leftover) {
            own.push_back({scaledCopyForChildGroup(entry.item, **group, context), entry.groupPath});
        }
        layers.push_back(GroupLayer::make(*group, std::move(own), std::move(groupPath), context));
    }
    return layers;
}

// The child group's transform will also scale an inherited stroke, so the width is divided by that
// scale beforehand. Width 4 in a group scaled to 200 percent becomes 2 and is drawn as 4 again.
// Through nested groups the corrections multiply: two groups at 50 percent turn 10 into 20, then
// 40.
std::shared_ptr<const ShapeItem> scaledCopyForChildGroup(const std::shared_ptr<const ShapeItem>& item,
                                                         const Group& childGroup, const LayerContext& context) {
    if (drawsPath(*item)) return item;
    const auto* stroke = dynamic_cast<const StrokeShapeItem*>(item.get());
    if (!stroke) return item;
    const auto transform = std::find_if(childGroup.items.begin(), childGroup.items.end(),
                                        [](const auto& child) { return isExactly<ShapeTransform>(*child); });
    if (transform == childGroup.items.end()) return item;
    const auto& scale = *static_cast<const ShapeTransform&>(**transform).scale;
    const auto width = Keyframes::combined(
        context, false,
        [&](const TaveloVector1D& w, const TaveloVector3D& s) {
            // The width below follows x alone, so a scale whose y differs is reported first.
            if (!(s.x == s.y)) context.reportCompatibilityIssue(separateScaleMessage(s.x, s.y, item->name));
            // A group scaled to nothing on x draws nothing: its stroke keeps its own width rather
            // than an infinite one (or no number at all) that would reach the platform.
            const double scaled = w.value * (100 / s.x);
            return TaveloVector1D(std::isfinite(scaled) ? scaled : w.value);
        },
        *stroke->strokeWidth(), scale);
    // The original stroke is shared with the other groups of the level, so the new width goes into
    // a copy.
    return std::dynamic_pointer_cast<const ShapeItem>(
        stroke->copy(std::make_shared<const KeyframeGroup<TaveloVector1D>>(width)));
}

} // namespace tavelo
