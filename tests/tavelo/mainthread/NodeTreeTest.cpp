/*
 * Checks how a list of shape items turns into linked nodes, collected paths and render layers, and
 * how a group applies its transform. Items are written as JSON text and handed over in document
 * order. A node takes the node made before it as its parent, so a paint reaches only the paths
 * listed ahead of it. The group tests build a RenderedShape and inspect the group at the root of
 * its tree, looking at the container layer for what is shown and at the group output for the path
 * passed downstream.
 */
#include "RenderTestSupport.hpp"

#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/mainthread/EllipseNode.hpp"
#include "tavelo/mainthread/FillNode.hpp"
#include "tavelo/mainthread/GroupNode.hpp"
#include "tavelo/mainthread/ShapeRenderLayer.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tavelo {
namespace {

using namespace testing;

// Centred on (20, 20) with size 10, so the ellipse spans 15 to 25 on both axes. The bounding box
// expected in the transform test follows from this.
constexpr const char* kEllipse = "{'ty': 'el', 'nm': 'Dot', 'p': {'k': [20, 20]}, 's': {'k': [10, 10]}}";
const std::string kFill = fill("Fill", "1, 0, 0, 1");

// Both arguments are inserted as they are: the items must already form a complete bracketed list,
// and the name can't contain quotes.
std::string group(std::string_view name, std::string_view items) {
    std::ostringstream json;
    json << "{'ty': 'gr', 'nm': '" << name << "', 'it': " << items << "}";
    return json.str();
}

// Records the shared logger's warnings with their source place.
struct Warnings {
    struct Warning {
        std::string message;
        std::string file;
        unsigned line;
    };
    // The current logger is saved in the initialiser, before the body installs the new one; the
    // other way round, the destructor would restore the recorder itself.
    Warnings() : previous(TaveloLogger::shared()) {
        // The three handlers other than the warning one drop their arguments without calling the
        // producers, so conditions and messages given to them aren't evaluated during the test.
        TaveloLogger::setShared(TaveloLogger::make(
            [](TaveloLogger::ConditionProducer, TaveloLogger::MessageProducer, std::string_view, unsigned) {},
            [](TaveloLogger::MessageProducer, std::string_view, unsigned) {},
            [this](TaveloLogger::MessageProducer message, std::string_view file, unsigned line) {
                // The producer is called at once and the file name is copied, so an entry doesn't
                // depend on anything that ends with the logging call.
                list.push_back({message(), std::string(file), line});
            },
            [](TaveloLogger::MessageProducer) {}));
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests get the earlier logger
    // back.
    ~Warnings() { TaveloLogger::setShared(previous); }
    std::vector<Warning> list;
    std::shared_ptr<TaveloLogger> previous;
};

TEST(NodeTree, EmptyListMakesNothing) {
    // With no items there is no last node and no transform, so both pointers stay null rather than
    // pointing at empty objects.
    const NodeTree tree = makeNodeTree({});
    EXPECT_EQ(tree.rootNode, nullptr);
    EXPECT_TRUE(tree.paths.empty());
    EXPECT_TRUE(tree.renderContainers.empty());
    EXPECT_TRUE(tree.childrenNodes.empty());
    EXPECT_EQ(tree.transform, nullptr);
}

TEST(NodeTree, PaintAfterPathPaintsIt) {
    const NodeTree tree = makeNodeTree(items(list(kEllipse, kFill)));
    ASSERT_EQ(tree.childrenNodes.size(), 2u);
    auto ellipse = std::dynamic_pointer_cast<EllipseNode>(tree.childrenNodes[0]);
    auto fillNode = std::dynamic_pointer_cast<FillNode>(tree.childrenNodes[1]);
    ASSERT_TRUE(ellipse && fillNode);
    EXPECT_EQ(fillNode->parentNode(), ellipse);
    // The root is the last node made; the earlier ones are reached from it through their parents.
    EXPECT_EQ(tree.rootNode, fillNode);
    // The outputs are chained like the nodes: the fill's render output reads its path straight
    // from the ellipse's path output.
    EXPECT_EQ(fillNode->fillRender()->parent(), ellipse->pathOutput());
    EXPECT_EQ(tree.paths, (std::vector<std::shared_ptr<PathOutputNode>>{ellipse->pathOutput()}));
    ASSERT_EQ(tree.renderContainers.size(), 1u);
    auto layer = std::dynamic_pointer_cast<ShapeRenderLayer>(tree.renderContainers[0]);
    ASSERT_TRUE(layer);
    // The layer draws with the fill's own render output, so a change in that node reaches the
    // screen through the same object.
    EXPECT_EQ(layer->renderer(), fillNode->fillRender());
}

TEST(NodeTree, PaintBeforePathHasNothingToPaint) {
    const NodeTree tree = makeNodeTree(items(list(kFill, kEllipse)));
    auto fillNode = std::dynamic_pointer_cast<FillNode>(tree.childrenNodes.at(0));
    ASSERT_TRUE(fillNode);
    // Nothing precedes the fill, so it has neither a parent node nor a parent output, and its path
    // is null rather than empty.
    EXPECT_EQ(fillNode->parentNode(), nullptr);
    EXPECT_EQ(fillNode->fillRender()->parent(), nullptr);
    EXPECT_EQ(fillNode->fillRender()->outputPath(), nullptr);
    // The ellipse still becomes the root, because it comes last in the list.
    EXPECT_EQ(tree.rootNode, tree.childrenNodes.at(1));
}

TEST(NodeTree, HiddenAndUnknownItemsAndLaterTransformsWin) {
    // Apart from the two transforms, no item here may produce a node: the group is hidden, one
    // type is unknown, the star lacks a valid kind, and the merge item is left out as well.
    const NodeTree tree = makeNodeTree(items(list(
        "{'ty': 'tr', 'nm': 'First', 'p': {'k': [1, 1]}}",
        "{'ty': 'gr', 'nm': 'Hidden', 'hd': true, 'it': [{'ty': 'el', 'nm': 'Dot', 'p': {'k': [20, 20]}, "
        "'s': {'k': [10, 10]}}, {'ty': 'tr', 'nm': 'Inner'}]}",
        "{'ty': 'zz', 'nm': 'Unknown'}",
        "{'ty': 'sr', 'nm': 'No type', 'sy': 0, 'p': {'k': [0, 0]}, 'or': {'k': 5}, 'os': {'k': 0}, 'r': {'k': 0}, "
        "'pt': {'k': 5}}",
        "{'ty': 'tr', 'nm': 'Second', 'p': {'k': [2, 2]}}", "{'ty': 'mm', 'nm': 'Merge', 'mm': 1}")));
    EXPECT_EQ(tree.rootNode, nullptr);
    // The ellipse inside the hidden group must not be collected either, so hiding a group drops
    // its whole content.
    EXPECT_TRUE(tree.paths.empty());
    ASSERT_NE(tree.transform, nullptr);
    // Each transform item replaces the one before it, so the last in the list is kept.
    EXPECT_EQ(tree.transform->name, "Second");
}

TEST(NodeTree, RepeaterIsWarnedOnceAndLeftOut) {
    // Installed first, because the warning is issued while the tree is being built.
    Warnings warnings;
    const NodeTree tree = makeNodeTree(items(list(kEllipse,
                                                  "{'ty': 'rp', 'nm': 'Repeater', 'c': {'k': 3}, 'o': {'k': 0}, "
                                                  "'m': 1, 'tr': {'ty': 'tr', 'so': {'k': 100}, 'eo': {'k': 100}}}",
                                                  kFill)));
    ASSERT_EQ(warnings.list.size(), 1u);
    EXPECT_EQ(warnings.list[0].message,
              "The Main Thread rendering engine doesn't currently support repeaters.\n"
              "To play an animation with repeaters, you can use the Core Animation rendering engine instead.");
    // The source place is compared exactly along with the text, so changing either value in the
    // warning makes this test fail.
    EXPECT_EQ(warnings.list[0].file, "ItemsExtension");
    EXPECT_EQ(warnings.list[0].line, 91u);
    EXPECT_EQ(tree.paths.size(), 1u);
    ASSERT_EQ(tree.childrenNodes.size(), 2u);
    // The skipped repeater leaves no gap in the chain: the fill is linked directly to the ellipse.
    EXPECT_EQ(tree.childrenNodes[1]->parentNode(), tree.childrenNodes[0]);
}

TEST(GroupNode, WithoutTransformShowsItsLayersUnmoved) {
    RenderedShape shape(list(group("Group", list(kEllipse, kFill))));
    // From here on the local variable hides the group() helper, so the JSON has to be built before
    // this declaration.
    auto group = std::dynamic_pointer_cast<GroupNode>(shape.tree.rootNode);
    ASSERT_TRUE(group);
    const GroupNodeProperties& p = group->properties();
    // The list has no transform item, so these are defaults. Scale and opacity are percentages:
    // 100 leaves the size alone and becomes a layer opacity of 1.0.
    EXPECT_EQ(p.scale->typedContainer().outputValue(), TaveloVector3D(100, 100, 100));
    EXPECT_EQ(p.opacity->typedContainer().outputValue().value, 100);
    EXPECT_EQ(p.rotationZ->typedContainer().outputValue().value, 0);
    EXPECT_TRUE(CATransform3DIsIdentity(group->container()->transform()));
    EXPECT_EQ(group->container()->opacity(), 1.0f);
    EXPECT_EQ(shape.tree.paths.size(), 1u) << "the group's paths are the tree's too";
    // The order is part of the check: the group's own ten properties, then its children in item
    // order, each followed by its properties, and last the same ten names again under "Transform".
    EXPECT_EQ(group->allKeypaths(), (std::vector<std::string>{"Group",
                                                              "Group.Anchor Point",
                                                              "Group.Position",
                                                              "Group.Scale",
                                                              "Group.Rotation",
                                                              "Group.Rotation X",
                                                              "Group.Rotation Y",
                                                              "Group.Rotation Z",
                                                              "Group.Opacity",
                                                              "Group.Skew",
                                                              "Group.Skew Axis",
                                                              "Group.Dot",
                                                              "Group.Dot.Position",
                                                              "Group.Dot.Size",
                                                              "Group.Fill",
                                                              "Group.Fill.Opacity",
                                                              "Group.Fill.Color",
                                                              "Group.Transform",
                                                              "Group.Transform.Anchor Point",
                                                              "Group.Transform.Position",
                                                              "Group.Transform.Scale",
                                                              "Group.Transform.Rotation",
                                                              "Group.Transform.Rotation X",
                                                              "Group.Transform.Rotation Y",
                                                              "Group.Transform.Rotation Z",
                                                              "Group.Transform.Opacity",
                                                              "Group.Transform.Skew",
                                                              "Group.Transform.Skew Axis"}));
    EXPECT_EQ(group->keypathLayer(), group->container());

    // Enabling and disabling act on the container's hidden state, which covers all layers inside
    // it at once.
    group->setIsEnabled(false);
    EXPECT_TRUE(group->container()->isHidden());
    group->setIsEnabled(true);
    EXPECT_FALSE(group->container()->isHidden());
}

TEST(GroupNode, TransformMovesTheContainerAndTheGroupsPath) {
    RenderedShape shape(
        list(group("Group", list(kEllipse, "{'ty': 'tr', 'nm': 'T', 'p': {'k': [5, 7]}, 'o': {'k': 50}}"))));
    auto group = std::dynamic_pointer_cast<GroupNode>(shape.tree.rootNode);
    ASSERT_TRUE(group);
    // The position alone gives the translation (5, 7), since the anchor, scale and rotation are
    // left at their defaults. Opacity 50 becomes 0.5.
    EXPECT_EQ(group->container()->transform(), CATransform3DMakeTranslation(5, 7, 0));
    EXPECT_FLOAT_EQ(group->container()->opacity(), 0.5f);
    ASSERT_TRUE(group->groupOutput()->outputChanged(0));
    // The path passed downstream moves as well, not just the layer: the ellipse's left edge goes
    // from 15 to 15 + 5 = 20 and its top from 15 to 15 + 7 = 22.
    const CGRect box = CGPathGetPathBoundingBox(group->groupOutput()->outputPath());
    EXPECT_NEAR(box.origin.x, 20, 1e-9);
    EXPECT_NEAR(box.origin.y, 22, 1e-9);
}

TEST(GroupNode, FirstItemsLayerIsOnTop) {
    // Two opaque fills share one rectangle, so the colour that shows depends on layer order alone.
    RenderedShape shape(
        list(group("Group", list(rect(20, 20, 20, 20), fill("A", "1, 0, 0, 1"), fill("B", "0, 0, 1, 1")))));
    auto group = std::dynamic_pointer_cast<GroupNode>(shape.tree.rootNode);
    ASSERT_TRUE(group);
    const auto& layers = group->container()->renderLayers();
    ASSERT_EQ(layers.size(), 2u);
    // The render layers keep item order, while the sublayers run the other way, because a later
    // sublayer is drawn over an earlier one.
    const auto& sublayers = group->container()->sublayers();
    ASSERT_EQ(sublayers.size(), 2u);
    EXPECT_EQ(sublayers.back(), layers.front()) << "drawn last, so on top";
    // Both fills cover this point, so red means that A, the first item, was drawn over the blue B.
    EXPECT_TRUE(near(at(shape.image(), 20, 20), {255, 0, 0, 255}));
}

} // namespace
} // namespace tavelo
