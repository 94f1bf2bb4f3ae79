/*
 * Checks how a layer's transform node builds its matrix from animated values and joins it to those
 * of its parents. Refreshing a node also refreshes the parents above it; each node keeps a local
 * matrix and a global one, and the global one depends on the parent's, which must therefore be
 * ready first. Expected matrices are built independently with the Core Animation functions or
 * worked out by hand for a single point.
 */
#include "NodeTestSupport.hpp"

#include "tavelo/core/CATransform3DExtension.hpp"
#include "tavelo/mainthread/LayerTransformNode.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using testing::item;
using Names = std::vector<std::string>;

std::shared_ptr<LayerTransformNode> node(std::string_view transform) {
    return std::make_shared<LayerTransformNode>(*item<Transform>(transform));
}

// Compares the sixteen entries one after another from m11, row by row, so entry 12 in a failure
// message is m41, the x translation.
void expectTransform(const CATransform3D& actual, const CATransform3D& expected, const char* what) {
    const CGFloat* a = &actual.m11;
    const CGFloat* e = &expected.m11;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], e[i], 1e-9) << what << " entry " << i;
}

TEST(LayerTransformNode, OpacityScaleAndLocalTransform) {
    auto transform = node("{'a': {'k': [5, 5]}, 'p': {'k': [100, 50]}, 's': {'k': [200, 50, 100]}, 'r': {'k': 90}, "
                          "'o': {'k': 50}}");
    transform->refreshTree(0, true);
    EXPECT_FLOAT_EQ(transform->opacity(), 0.5f);
    // Each call puts its step before the ones already there, so a point meets them from the last
    // to the first: less the anchor, scaled, turned, then placed. The anchor point (5, 5)
    // therefore lands on (100, 50).
    CATransform3D expected = CATransform3DMakeTranslation(100, 50, 0);
    expected = rotated(expected, 90, RotationAxis::z);
    expected = CATransform3DScale(expected, 2, 0.5, 1);
    expected = CATransform3DTranslate(expected, -5, -5, 0);
    expectTransform(transform->localTransform(), expected, "local");
    expectTransform(transform->globalTransform(), expected, "global without a parent");
    EXPECT_EQ(transform->keypathName(), "Transform");
    EXPECT_EQ(transform->allKeypaths(), (Names{"Transform", "Transform.Anchor Point", "Transform.Scale",
                                               "Transform.Rotation", "Transform.Rotation X", "Transform.Rotation Y",
                                               "Transform.Rotation Z", "Transform.Opacity", "Transform.Position"}));
    // Two names lead to one property object, so a provider set under either name changes the same
    // rotation.
    EXPECT_EQ(transform->keypathProperties().find("Rotation")->second,
              transform->keypathProperties().find("Rotation Z")->second);
}

TEST(LayerTransformNode, SplitPositionIsAddressedByItsParts) {
    // With split coordinates x and y are animated separately, so there is no joint Position
    // property to address.
    auto transform = node("{'p': {'s': true, 'x': {'k': 10}, 'y': {'k': 20}}}");
    transform->refreshTree(0, true);
    expectTransform(transform->localTransform(), CATransform3DMakeTranslation(10, 20, 0), "split");
    const auto properties = transform->keypathProperties();
    EXPECT_NE(properties.find("X Position"), properties.end());
    EXPECT_NE(properties.find("Y Position"), properties.end());
    EXPECT_EQ(properties.find("Position"), properties.end());
}

// Parent, child and grandchild: each global transform is its local one followed by its parent's.
TEST(LayerTransformNode, GrandchildChainConcatenatesUpwards) {
    auto parent = node("{'p': {'k': [10, 0]}, 'r': {'k': 90}}");
    auto child = node("{'p': {'k': [0, 5]}, 's': {'k': [200, 200, 100]}}");
    auto grandchild = node("{'p': {'k': [1, 1]}, 'a': {'k': [2, 0]}}");
    ASSERT_TRUE(child->setParentNode(parent));
    ASSERT_TRUE(grandchild->setParentNode(child));
    // The grandchild already reaches this node through its parents, so the link would close a
    // ring.
    EXPECT_FALSE(parent->setParentNode(grandchild)) << "a parent cycle is refused";

    grandchild->refreshTree(0, true);
    // Points are rows multiplied from the left, so the local matrix comes first in the product and
    // the parent's second; the other order would give a different result once a rotation or scale
    // is involved.
    const CATransform3D childGlobal = CATransform3DConcat(child->localTransform(), parent->globalTransform());
    expectTransform(child->globalTransform(), childGlobal, "child");
    expectTransform(grandchild->globalTransform(), CATransform3DConcat(grandchild->localTransform(), childGlobal),
                    "grandchild");
    // The grandchild's origin: anchor (2, 0) at (1, 1), scaled by 2 and moved by (0, 5), turned
    // by 90 degrees and moved by (10, 0).
    const CATransform3D& g = grandchild->globalTransform();
    // Maps the point (2, 0), the anchor, by hand. It goes to (1, 1), doubled to (2, 2), moved to
    // (2, 7), turned to (-7, 2) and moved to (3, 2).
    const CGFloat x = 2 * g.m11 + g.m41;
    const CGFloat y = 2 * g.m12 + g.m42;
    EXPECT_NEAR(x, 10 - (5 + 2), 1e-9);
    EXPECT_NEAR(y, 2, 1e-9);
}

TEST(LayerTransformNode, ParentChangeMovesTheChild) {
    auto parent = node("{'p': {'k': [{'t': 0, 's': [0, 0]}, {'t': 10, 's': [10, 0]}]}}");
    auto child = node("{'p': {'k': [1, 0]}}");
    ASSERT_TRUE(child->setParentNode(parent));
    child->refreshTree(0, true);
    // The child's own position is still, and the walk is not forced, so it is the parent's change
    // that must make it rebuild its global matrix. Half way the parent is at 5, and 5 + 1 = 6,
    // while the local matrix keeps 1.
    child->refreshTree(5, false);
    EXPECT_NEAR(child->globalTransform().m41, 6, 1e-9);
    EXPECT_NEAR(child->localTransform().m41, 1, 1e-9);
}

} // namespace
} // namespace tavelo
