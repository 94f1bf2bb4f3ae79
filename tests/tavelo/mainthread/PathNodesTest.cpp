/*
 * Checks the paths that shape items turn into, and when those paths are rebuilt. Each test parses
 * one JSON item, makes its node directly and refreshes it at a frame, so no layers or rendering
 * are involved. The path is then read from the node's output, after outputChanged has been asked
 * for that frame. The tests also cover the names under which values can be reached, replacing a
 * value's provider, and how a disabled node in a chain lets the path before it through.
 */
#include "NodeTestSupport.hpp"

#include "tavelo/mainthread/EllipseNode.hpp"
#include "tavelo/mainthread/PolygonNode.hpp"
#include "tavelo/mainthread/RectangleNode.hpp"
#include "tavelo/mainthread/ShapeNode.hpp"
#include "tavelo/mainthread/StarNode.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using testing::describe;
using testing::item;
using Names = std::vector<std::string>;

TEST(EllipseNode, BoxOfItsSizeAroundItsPosition) {
    auto node = std::make_shared<EllipseNode>(
        nullptr, *item<Ellipse>("{'ty': 'el', 'nm': 'Dot', 'p': {'k': [10, 20]}, 's': {'k': [100, 50]}}"));
    node->refreshTree(0, true);
    // Asking for changes comes before reading outputPath, as it does throughout these tests.
    ASSERT_TRUE(node->pathOutput()->outputChanged(0));
    const CGPathRef path = node->pathOutput()->outputPath();
    const CGRect box = CGPathGetPathBoundingBox(path);
    // The position is the centre: 10 - 100 / 2 = -40 and 20 - 50 / 2 = -5.
    EXPECT_NEAR(box.origin.x, -40, 1e-9);
    EXPECT_NEAR(box.origin.y, -5, 1e-9);
    EXPECT_NEAR(box.size.width, 100, 1e-9);
    EXPECT_NEAR(box.size.height, 50, 1e-9);
    ASSERT_FALSE(path->elements().empty());
    EXPECT_EQ(path->elements().back().type, CGPathElementType::closeSubpath);
    // The node's own name comes first, then each property's name with that prefix.
    EXPECT_EQ(node->allKeypaths(), (Names{"Dot", "Dot.Position", "Dot.Size"}));
}

TEST(RectangleNode, RoundnessRoundsThroughTheBuilder) {
    // Zero has to give plain straight sides and 10 curved corners, so both branches of the builder
    // are compared with the node's result.
    for (const double roundness : {0.0, 10.0}) {
        auto node = std::make_shared<RectangleNode>(
            nullptr,
            *item<Rectangle>("{'ty': 'rc', 'nm': 'Box', 'p': {'k': [0, 0]}, 's': {'k': [100, 60]}, 'r': {'k': " +
                             std::to_string(roundness) + "}}"));
        node->refreshTree(0, true);
        // The result is not needed; the call is there so that the output has gathered its path
        // before it is read.
        node->pathOutput()->outputChanged(0);
        const std::string path = describe(node->pathOutput()->outputPath());
        const BezierPath expected = BezierPath::rectangle({0, 0}, {100, 60}, roundness, PathDirection::clockwise);
        EXPECT_EQ(path, describe(*expected.cgPath())) << roundness;
        // In the described path a 'C' stands for a curve, which may appear only when the corners
        // are rounded.
        EXPECT_EQ(path.find('C') != std::string::npos, roundness > 0) << path;
    }
}

TEST(StarNode, MissingInnerValuesPutTheInnerPointsAtTheCentre) {
    // The item has neither 'ir' nor 'is', so the inner radius has to count as 0.
    auto node = std::make_shared<StarNode>(
        nullptr, *item<Star>("{'ty': 'sr', 'nm': 'Star', 'sy': 1, 'p': {'k': [5, 7]}, 'or': {'k': 50}, "
                             "'os': {'k': 0}, 'r': {'k': 0}, 'pt': {'k': 5}}"));
    node->refreshTree(0, true);
    const auto& elements = node->pathOutput()->pathObjects().at(0).paths().at(0).elements();
    ASSERT_GE(elements.size(), 10u);
    // Five points give ten vertices, outer and inner in turn, starting with an outer one. The odd
    // elements 1, 3, 5, 7 and 9 are therefore the inner points, and with radius 0 they fall on the
    // position (5, 7).
    for (std::size_t i = 1; i < 10; i += 2) {
        EXPECT_NEAR(elements[i].vertex.point.x, 5, 1e-9) << i;
        EXPECT_NEAR(elements[i].vertex.point.y, 7, 1e-9) << i;
    }
    // The inner values are listed even though the item does not have them, so they can still be
    // reached by keypath.
    EXPECT_EQ(node->allKeypaths(),
              (Names{"Star", "Star.Position", "Star.Outer Radius", "Star.Outer Roundedness", "Star.Inner Radius",
                     "Star.Inner Roundedness", "Star.Rotation", "Star.Points"}));
}

TEST(PolygonNode, HasNoInnerValues) {
    // The inner radius and roundedness are given on purpose: a polygon must neither list them nor
    // let them alter its path.
    auto polygon = item<Star>("{'ty': 'sr', 'nm': 'Poly', 'sy': 2, 'p': {'k': [0, 0]}, 'or': {'k': 50}, "
                              "'os': {'k': 0}, 'ir': {'k': 20}, 'is': {'k': 0}, 'r': {'k': 0}, 'pt': {'k': 6}}");
    auto node = std::make_shared<PolygonNode>(nullptr, *polygon);
    node->refreshTree(0, true);
    EXPECT_EQ(node->allKeypaths(), (Names{"Poly", "Poly.Position", "Poly.Outer Radius", "Poly.Outer Roundedness",
                                          "Poly.Rotation", "Poly.Points"}));
    const BezierPath expected = BezierPath::polygon({0, 0}, 6, 50, 0, 0, PathDirection::clockwise);
    EXPECT_EQ(node->pathOutput()->pathObjects().at(0).paths().at(0), expected);
}

constexpr const char* kTriangle =
    "{'ty': 'sh', 'nm': 'Path', 'ks': {'k': {'c': true, 'v': [[0, 0], [10, 0], [10, 10]], "
    "'i': [[0, 0], [0, 0], [0, 0]], 'o': [[0, 0], [0, 0], [0, 0]]}}}";

TEST(ShapeNode, StillPathIsBuiltOnceUntilItsProviderIsReplaced) {
    auto node = std::make_shared<ShapeNode>(nullptr, *item<Shape>(kTriangle));
    node->refreshTree(0, true);
    EXPECT_EQ(node->pathOutput()->lastUpdateFrame(), std::optional<CGFloat>(0));
    // Unforced refreshes at later frames leave the update frame at 0, which shows that a path
    // without keyframes is not built again.
    for (const CGFloat frame : {1.0, 2.0}) {
        node->refreshTree(frame, false);
        EXPECT_EQ(node->pathOutput()->lastUpdateFrame(), std::optional<CGFloat>(0)) << frame;
    }
    BezierPath line;
    line.addVertex(CurveVertex::sharp({0, 0}));
    line.addVertex(CurveVertex::sharp({3, 4}));
    // Replacing the provider makes the next unforced refresh rebuild the path, so the update frame
    // jumps from 0 to 3.
    node->keypathProperties().find("Path")->second->replaceProvider(
        std::make_shared<SingleValueProvider<BezierPath>>(line));
    node->refreshTree(3, false);
    EXPECT_EQ(node->pathOutput()->lastUpdateFrame(), std::optional<CGFloat>(3));
    EXPECT_TRUE(node->pathOutput()->outputChanged(3));
    // The new path has two sharp vertices and was not closed, so it is one straight segment with
    // no closing element.
    EXPECT_EQ(describe(node->pathOutput()->outputPath()), "M 0 0;L 3 4;");
}

TEST(PathNode, DisablingAlsoDisablesTheOutput) {
    auto first = std::make_shared<ShapeNode>(nullptr, *item<Shape>(kTriangle));
    auto second = std::make_shared<EllipseNode>(
        first, *item<Ellipse>("{'ty': 'el', 'nm': 'Dot', 'p': {'k': [50, 50]}, 's': {'k': [10, 10]}}"));
    second->refreshTree(0, true);
    // The second node was refreshed while enabled and so already has an ellipse; disabling it must
    // hide that path as well.
    second->setIsEnabled(false);
    EXPECT_FALSE(second->pathOutput()->isEnabled());
    second->pathOutput()->outputChanged(1);
    first->pathOutput()->outputChanged(1);
    // A disabled output adds nothing of its own and passes on what its parent has, here the
    // triangle.
    EXPECT_EQ(second->pathOutput()->outputPath(), first->pathOutput()->outputPath());
}

} // namespace
} // namespace tavelo
