/*
 * Builds layer trees from small JSON shape lists and checks which group, item and repeater layers
 * come out, in what order and with which inherited items. The text is parsed into items,
 * setupLayerHierarchy hangs the resulting layers on a temporary receiver, and the tests cast those
 * sublayers to their concrete types. Problems come back by a second route, the compatibility
 * tracker inside the context, so a test that expects an issue keeps its context and reads the list
 * after building. One test also installs animations and samples presentation layers against a
 * clock it sets first.
 */
#include "tavelo/coreanimation/layers/GroupLayer.hpp"

#include "AnimationFixtures.hpp"
#include "ShapeFixtures.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/coreanimation/layers/RepeaterLayer.hpp"
#include "tavelo/coreanimation/layers/ShapeAnimations.hpp"
#include "tavelo/coreanimation/layers/ShapeItemLayer.hpp"
#include "tavelo/model/Stroke.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavelo {
namespace {

// The nm values are what names() and the issue messages show, so changing one here changes the
// expected strings below.
const std::string kEllipse = "{'ty':'el','nm':'E','p':{'k':[10,10]},'s':{'k':[8,8]}}";
const std::string kFill = "{'ty':'fl','nm':'F','o':{'k':100},'c':{'k':[1,0,0,1]}}";
// The width 3 is the base of the inherited width checks, for example 3 x 100 / 50 = 6.
const std::string kStroke = "{'ty':'st','nm':'S','o':{'k':100},'c':{'k':[0,0,1,1]},'w':{'k':3}}";
// A closed triangle with zero tangents, given as free vertices and not as a parametric shape; only
// this kind is merged into a combined item.
const std::string kPath = "{'ty':'sh','nm':'P','ks':{'k':{'c':true,'v':[[0,0],[9,0],[9,9]],'i':[[0,0],[0,0],[0,0]],"
                          "'o':[[0,0],[0,0],[0,0]]}}}";

// Scales are percentages, so 100 keeps the size. Position, anchor, rotation and opacity are
// neutral, which leaves the scale as the only thing a test varies.
std::string transform(double sx, double sy) {
    return "{'ty':'tr','nm':'T','p':{'k':[0,0]},'a':{'k':[0,0]},'s':{'k':[" + std::to_string(sx) + "," + std::to_string(sy) +
           "]},'r':{'k':0},'o':{'k':100}}";
}

// The result is itself an item text, so groups nest by passing one call's result into another. The
// 'hd' key is written only for hidden groups, and an empty list gives a valid empty 'it' array.
std::string groupItem(const std::string& name, const std::vector<std::string>& items, bool hidden = false) {
    std::string text = "{'ty':'gr','nm':'" + name + "'," + (hidden ? "'hd':true," : "") + "'it':[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) text += ',';
        text += items[i];
    }
    return text + "]}";
}

// Each call makes its own tracker, so issue counts start from zero and one build cannot affect
// another. The layer name is what a reported issue carries as its context.
LayerContext layerContext(CompatibilityTracker::Mode mode = CompatibilityTracker::Mode::track) {
    LayerContext context;
    context.compatibilityTracker = std::make_shared<CompatibilityTracker>(mode, TaveloLogger::shared());
    context.layerName = "Shapes";
    return context;
}

// Items start with an empty group path, as at the top level of a shape layer; paths such as {"g"}
// seen later are added while the hierarchy is built.
std::vector<ShapeItemLayerItem> items(const std::vector<std::string>& texts) {
    std::vector<ShapeItemLayerItem> list;
    for (const auto& text : texts) list.push_back({test::shapeItem(text), {}});
    return list;
}

// The layers a shape layer's item list adds.
std::vector<std::shared_ptr<CALayer>> build(const std::vector<std::string>& texts, const LayerContext& context) {
    // The receiver goes away on return, but the returned list shares ownership of the sublayers,
    // so they stay alive.
    const auto receiver = CALayer::make();
    setupLayerHierarchy(*receiver, items(texts), nullptr, {}, context);
    return receiver->sublayers();
}

// Gives null when the layer is of another type, so an ASSERT_TRUE on the result is the type check.
template <typename T>
std::shared_ptr<T> as(const std::shared_ptr<CALayer>& layer) {
    return std::dynamic_pointer_cast<T>(layer);
}

// The one group layer an item list builds; null when it builds anything else.
std::shared_ptr<GroupLayer> singleGroup(const std::vector<std::string>& texts, const LayerContext& context) {
    // The size is tested first because front() on an empty list is undefined.
    const auto layers = build(texts, context);
    return layers.size() == 1 ? as<GroupLayer>(layers.front()) : nullptr;
}

// Keeps the list order, so a comparison such as "F,R,T" checks the order as well as the content.
// An empty list gives an empty string.
std::string names(const std::vector<ShapeItemLayerItem>& entries) {
    std::string text;
    for (const auto& entry : entries) {
        if (!text.empty()) text += ',';
        text += entry.item->name;
    }
    return text;
}

// No 'gr' item is given, yet the ellipse and fill end up inside a group layer with an empty name
// and an empty path. The ellipse becomes the item layer's shape and the fill one of its other
// items.
TEST(GroupLayerTest, TopLevelPathsAreWrappedInAGroup) {
    const auto layers = build({kEllipse, kFill}, layerContext());
    ASSERT_EQ(layers.size(), 1u);
    const auto group = as<GroupLayer>(layers[0]);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->group()->name, "");
    EXPECT_TRUE(group->groupPath().empty());
    ASSERT_EQ(group->sublayers().size(), 1u);
    const auto item = as<ShapeItemLayer>(group->sublayers()[0]);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shape().item->name, "E");
    EXPECT_EQ(names(item->otherItems()), "F");
    // A fill keeps the layer's default fill colour for the animation to replace.
    EXPECT_TRUE(item->solidFillLayer()->fillColor());
}

// Later sublayers draw above earlier ones, so adding the last group first leaves "a", the first in
// the document, on top.
TEST(GroupLayerTest, GroupsAreAddedLastFirstAndHiddenOnesSkipped) {
    const auto layers = build({groupItem("a", {kEllipse, kFill}), groupItem("b", {kEllipse, kFill}),
                               groupItem("c", {kEllipse, kFill}, true)},
                              layerContext());
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(as<GroupLayer>(layers[0])->group()->name, "b");
    EXPECT_EQ(as<GroupLayer>(layers[1])->group()->name, "a");
    EXPECT_EQ(as<GroupLayer>(layers[1])->groupPath(), std::vector<std::string>{"a"});
}

// Each fill forms its own render group with the paths before it, so one ellipse and two fills give
// two item layers. The later fill F2 is sublayer 0 and therefore lies underneath.
TEST(GroupLayerTest, RenderGroupsStackTheLastLowest) {
    const std::string secondFill = "{'ty':'fl','nm':'F2','o':{'k':100},'c':{'k':[0,1,0,1]}}";
    const auto group = singleGroup({groupItem("g", {kEllipse, kFill, secondFill})}, layerContext());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->sublayers().size(), 2u);
    EXPECT_EQ(names(as<ShapeItemLayer>(group->sublayers()[0])->otherItems()), "F2");
    EXPECT_EQ(names(as<ShapeItemLayer>(group->sublayers()[1])->otherItems()), "F");

    // A stroke alone leaves the shape layer without a fill colour.
    const auto stroked = singleGroup({groupItem("g", {kEllipse, kStroke})}, layerContext());
    ASSERT_TRUE(stroked);
    ASSERT_EQ(stroked->sublayers().size(), 1u);
    EXPECT_FALSE(as<ShapeItemLayer>(stroked->sublayers()[0])->solidFillLayer()->fillColor());
}

TEST(GroupLayerTest, FreePathsShareOneLayer) {
    const auto group = singleGroup({groupItem("g", {kPath, kPath, kFill})}, layerContext());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->sublayers().size(), 1u);
    const auto item = as<ShapeItemLayer>(group->sublayers()[0]);
    // Both paths sit in one keyframe value of a combined item, which takes its name from the
    // enclosing group.
    const auto* combined = dynamic_cast<const CombinedShapeItem*>(item->shape().item.get());
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->name, "g");
    ASSERT_FALSE(combined->shapes->keyframes().empty());
    EXPECT_EQ(combined->shapes->keyframes()[0].value.size(), 2u);
    // Not with an ellipse among them.
    const auto separate = singleGroup({groupItem("g", {kPath, kEllipse, kFill})}, layerContext());
    ASSERT_TRUE(separate);
    EXPECT_EQ(separate->sublayers().size(), 2u);
}

// Items before a repeater are drawn by every copy and once more, above the copies.
TEST(GroupLayerTest, RepeaterCopies) {
    // The fraction of the count is dropped: 2.9 gives two copies, and with the layer above them
    // the group has three sublayers.
    const std::string repeater =
        "{'ty':'rp','nm':'R','c':{'k':2.9},'o':{'k':0},'tr':{'p':{'k':[10,0]},'s':{'k':[50,50]},'r':{'k':0}}}";
    const auto group = singleGroup({groupItem("g", {kEllipse, kFill, repeater, transform(100, 100)})}, layerContext());
    ASSERT_TRUE(group);
    const auto& sublayers = group->sublayers();
    ASSERT_EQ(sublayers.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto copy = as<RepeaterLayer>(sublayers[i]);
        ASSERT_TRUE(copy) << i;
        ASSERT_EQ(copy->sublayers().size(), 1u);
        const auto inner = as<GroupLayer>(copy->sublayers()[0]);
        ASSERT_TRUE(inner);
        // The group inside a copy has no name and adds nothing to the path, which still ends at
        // "g".
        EXPECT_EQ(inner->group()->name, "");
        EXPECT_EQ(inner->groupPath(), std::vector<std::string>{"g"});
        ASSERT_EQ(inner->sublayers().size(), 1u);
    }
    const auto top = as<ShapeItemLayer>(sublayers[2]);
    ASSERT_TRUE(top);
    // The layer on top lists the items after the ellipse, including the repeater and the transform
    // that follow the fill.
    EXPECT_EQ(names(top->otherItems()), "F,R,T");

    // Animated copies: the first keyframe's count, and an issue (thrown in abort mode).
    const std::string animated =
        "{'ty':'rp','nm':'R','c':{'k':[{'t':0,'s':[3]},{'t':10,'s':[5]}]},'o':{'k':0},'tr':{'p':{'k':[10,0]}}}";
    const auto context = layerContext();
    const auto copies = singleGroup({groupItem("g", {kEllipse, kFill, animated})}, context);
    ASSERT_TRUE(copies);
    // Three copies from the first keyframe plus the layer on top; the later value 5 adds none.
    EXPECT_EQ(copies->sublayers().size(), 4u);
    ASSERT_EQ(context.compatibilityTracker->issues().size(), 1u);
    EXPECT_EQ(context.compatibilityTracker->issues()[0].message,
              "The Core Animation rendering engine does not support animating multiple keyframes for repeater copies "
              "values, due to limitations of Core Animation.");
    EXPECT_THROW(build({groupItem("g", {kEllipse, kFill, animated})}, layerContext(CompatibilityTracker::Mode::abort)),
                 CompatibilityTracker::Error);
}

// A copy count straight from the document makes no more than kMaxRepeaterCopies copies, and a
// negative one none.
TEST(GroupLayerTest, RepeaterCopyCountsAreBounded) {
    // Here the repeater is at the top level, where the layers returned are the copies alone. A
    // count of 0 therefore gives an empty list, without the extra layer that a repeater inside a
    // group gets.
    const auto copiesOf = [](const std::string& count) {
        const std::string repeater = "{'ty':'rp','nm':'R','c':{'k':" + count + "},'o':{'k':0},'tr':{'p':{'k':[1,0]}}}";
        return build({kEllipse, kFill, repeater}, layerContext()).size();
    };
    EXPECT_EQ(copiesOf("1e9"), kMaxRepeaterCopies);
    EXPECT_EQ(copiesOf("-5"), 0u);
    EXPECT_EQ(copiesOf("0"), 0u);
}

// The parent's stroke is drawn inside a child scaled to 50% on x, so its width becomes 3 x 100 /
// 50 = 6 to look like 3 again. With 80% on y one width cannot suit both axes: the x scale still
// decides, giving 6, and an issue is reported.
TEST(GroupLayerTest, InheritedStrokesKeepTheirVisualWidth) {
    for (const auto& [sy, issue] : {std::pair{50.0, false}, std::pair{80.0, true}}) {
        const auto context = layerContext();
        const auto outer =
            singleGroup({groupItem("g", {groupItem("child", {kEllipse, transform(50, sy)}), kStroke})}, context);
        ASSERT_TRUE(outer);
        const auto child = as<GroupLayer>(outer->sublayers().at(0));
        ASSERT_TRUE(child);
        ASSERT_FALSE(child->items().empty());
        // Inherited items follow the child's own, so the stroke is the last one. Its path names
        // the group that declared it, not the child.
        const auto& inherited = child->items().back();
        const auto* stroke = dynamic_cast<const Stroke*>(inherited.item.get());
        ASSERT_TRUE(stroke);
        ASSERT_FALSE(stroke->width->keyframes().empty());
        EXPECT_EQ(stroke->width->keyframes()[0].value.value, 6);
        EXPECT_EQ(inherited.groupPath, std::vector<std::string>{"g"});
        ASSERT_EQ(context.compatibilityTracker->issues().size(), issue ? 1u : 0u);
        if (issue) {
            EXPECT_EQ(context.compatibilityTracker->issues()[0].message,
                      "The Core Animation rendering engine doesn't support applying separate x/y scale values (x: "
                      "50.0, y: 80.0) to this stroke item (S).");
        }
    }
}

// Visits the layer itself and then its whole subtree, so shape layers nested at different depths
// are found. The layer must not be null.
void collectShapeLayers(const std::shared_ptr<CALayer>& layer, std::vector<std::shared_ptr<CAShapeLayer>>& found) {
    if (auto shape = std::dynamic_pointer_cast<CAShapeLayer>(layer)) found.push_back(shape);
    for (const auto& sublayer : layer->sublayers()) collectShapeLayers(sublayer, found);
}

// A child group scaled to 0 on x draws nothing; the stroke it inherits keeps its own width
// instead of 3 x 100 / 0, at every moment of the animation.
TEST(GroupLayerTest, AChildGroupScaledToNothingLeavesTheInheritedWidthFinite) {
    // The scale stays at 0 up to frame 30 and only then grows. At 30 frames per second the sampled
    // 0, 0.5 and 1 seconds are frames 0, 15 and 30, all within the part where dividing by the
    // scale would fail.
    const std::string animated = "{'ty':'tr','nm':'T','p':{'k':[0,0]},'a':{'k':[0,0]},'r':{'k':0},'o':{'k':100},"
                                 "'s':{'k':[{'t':0,'s':[0,0]},{'t':30,'s':[0,0]},{'t':60,'s':[100,100]}]}}";
    struct Case {
        const char* name;
        std::string transform;
    };
    const Case cases[] = {{"scale 0", transform(0, 0)}, {"scale animated from 0", animated}};
    constexpr double kMediaStart = 100;
    for (const Case& c : cases) {
        // Set before building and animating, so that a presentation time can be written as this
        // start plus the elapsed seconds.
        MediaClock::set(kMediaStart);
        const auto outer =
            singleGroup({groupItem("g", {groupItem("child", {kEllipse, c.transform}), kStroke})}, layerContext());
        ASSERT_TRUE(outer) << c.name;
        outer->installAnimations(test::makeContext(test::makeAnimation(0, 60, 30)));
        std::vector<std::shared_ptr<CAShapeLayer>> shapes;
        collectShapeLayers(outer, shapes);
        ASSERT_FALSE(shapes.empty()) << c.name;
        for (const auto& shape : shapes) {
            // An installed animation changes what is presented and not the layer's own property,
            // so both widths need a check.
            EXPECT_TRUE(std::isfinite(shape->lineWidth())) << c.name;
            for (const double seconds : {0.0, 0.5, 1.0}) {
                const auto shown = std::dynamic_pointer_cast<CAShapeLayer>(shape->presentation(kMediaStart + seconds));
                ASSERT_TRUE(shown) << c.name;
                EXPECT_EQ(shown->lineWidth(), 3) << c.name << " at " << seconds << " s";
            }
        }
    }
}

TEST(GroupLayerTest, ItemLayersReportWhatTheyCannotDraw) {
    const auto context = layerContext();
    // The roles are swapped on purpose: the fill is passed as the shape and the ellipse as an
    // other item. The layer is discarded, since only the tracker's issues matter here.
    ShapeItemLayer::make({test::shapeItem(kFill), {}}, items({kEllipse}), context);
    ASSERT_EQ(context.compatibilityTracker->issues().size(), 2u);
    EXPECT_EQ(context.compatibilityTracker->issues()[0].message,
              "`ShapeItemLayer` must contain exactly one `ShapeItem` that draws a `GPPath`");
    EXPECT_EQ(context.compatibilityTracker->issues()[0].context, "Shapes");

    // Gradients, reported while the engine did not draw them, are built now.
    const std::string gradient = "{'ty':'gf','nm':'G','o':{'k':100},'s':{'k':[0,0]},'e':{'k':[10,0]},'t':1,"
                                 "'g':{'p':2,'k':{'k':[0,1,0,0,1,0,0,1]}}}";
    // In abort mode a reported issue would throw, so a build without an exception shows that none
    // was reported.
    EXPECT_NO_THROW(build({groupItem("g", {kEllipse, gradient})}, layerContext(CompatibilityTracker::Mode::abort)));
}

} // namespace
} // namespace tavelo
