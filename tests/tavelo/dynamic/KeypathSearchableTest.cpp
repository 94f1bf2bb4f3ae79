#include "tavelo/dynamic/KeypathSearchable.hpp"

#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

struct Property : NodeProperty<TaveloVector1D> {
    explicit Property(std::string label)
        : NodeProperty(std::make_shared<SingleValueProvider<TaveloVector1D>>(TaveloVector1D(0))),
          label(std::move(label)) {}
    std::string label;
};

// The fields of a fake searchable node; `Node` and `Animator` differ only in their base.
struct Fields {
    std::string name;
    KeypathSearchable::Properties properties;
    KeypathSearchable::Children children;
    std::shared_ptr<CALayer> layer;
};

template <class Base>
struct Fake : Base {
    explicit Fake(Fields fields) : fields(std::move(fields)) {}
    std::string keypathName() const override { return fields.name; }
    KeypathSearchable::Properties keypathProperties() const override { return fields.properties; }
    KeypathSearchable::Children childKeypaths() const override { return fields.children; }
    std::shared_ptr<CALayer> keypathLayer() const override { return fields.layer; }
    Fields fields;
};

// A node that is a layer itself, as the main-thread composition layers are.
struct LayerNode : CALayer, KeypathSearchable {
    LayerNode(std::string name, Children children) : name(std::move(name)), children(std::move(children)) {}
    std::string keypathName() const override { return name; }
    Properties keypathProperties() const override { return {}; }
    Children childKeypaths() const override { return children; }
    std::shared_ptr<CALayer> keypathLayer() const override {
        return std::const_pointer_cast<CALayer>(shared_from_this());
    }
    std::string name;
    Children children;
};

using Node = Fake<KeypathSearchable>;
// An animator node that answers the search from its fake fields alone.
struct AnimatorBase : AnimatorNode {
    struct NoProperties : NodePropertyMap {
        NoProperties() : NodePropertyMap("") {}
    };
    AnimatorBase() : AnimatorNode(std::make_shared<NoProperties>(), nullptr) {}
    std::shared_ptr<NodeOutput> outputNode() const override { return nullptr; }
    void regenerateOutput(CGFloat) override {}
};

using Animator = Fake<AnimatorBase>;

std::shared_ptr<Property> property(std::string label) {
    return std::make_shared<Property>(std::move(label));
}

template <class T = Node>
std::shared_ptr<T> node(std::string name, KeypathSearchable::Properties properties = {},
                        KeypathSearchable::Children children = {}, std::shared_ptr<CALayer> layer = nullptr) {
    return std::make_shared<T>(Fields{std::move(name), std::move(properties), std::move(children), std::move(layer)});
}

std::vector<std::string> labels(const std::optional<std::vector<std::shared_ptr<AnyNodeProperty>>>& found) {
    std::vector<std::string> result;
    for (const auto& p : found.value_or(std::vector<std::shared_ptr<AnyNodeProperty>>{})) {
        result.push_back(static_cast<const Property&>(*p).label);
    }
    return result;
}

std::vector<std::string> names(const std::optional<std::vector<std::shared_ptr<AnimatorNode>>>& found) {
    std::vector<std::string> result;
    for (const auto& n : found.value_or(std::vector<std::shared_ptr<AnimatorNode>>{})) {
        result.push_back(n->keypathName());
    }
    return result;
}

using Labels = std::vector<std::string>;

TEST(KeypathSearchable, AllKeypathsListsNodePropertiesThenChildren) {
    auto b = node("B", {}, {node("C")});
    auto a = node("A", {{"P", property("A.P")}, {"Q", property("A.Q")}}, {b});
    EXPECT_EQ(a->allKeypaths(), (Labels{"A", "A.P", "A.Q", "A.B", "A.B.C"}));
    EXPECT_EQ(b->allKeypaths(AnimationKeypath("Root.x")), (Labels{"Root.x.B", "Root.x.B.C"}));
}

// Listings follow the node's own order, the same on every run, not the order of the names.
TEST(KeypathSearchable, PropertiesListInTheNodesOrder) {
    auto a = node("A", {{"Size", property("A.Size")}, {"Position", property("A.Position")}});
    EXPECT_EQ(a->allKeypaths(), (Labels{"A", "A.Size", "A.Position"}));
    KeypathSearchable::Properties properties{{"Size", property("first")}};
    EXPECT_FALSE(properties.emplace("Size", property("second")));
    EXPECT_EQ(static_cast<const Property&>(*properties.find("Size")->second).label, "first");
}

// Layer { Color, Group 1 { Color, Fill 1 { Color } }, Fill 2 { Color } }
class KeypathSearchTree : public testing::Test {
protected:
    std::shared_ptr<KeypathSearchable> tree = node(
        "Layer", {{"Color", property("Layer")}},
        {node("Group 1", {{"Color", property("Group 1")}}, {node("Fill 1", {{"Color", property("Fill 1")}})}),
         node("Fill 2", {{"Color", property("Fill 2")}})});
};

TEST_F(KeypathSearchTree, NodeProperties) {
    struct Case {
        const char* keypath;
        Labels found;
    };
    const Case cases[] = {
        {"Layer.**.Color", {"Layer", "Group 1", "Fill 1", "Fill 2"}},
        {"Layer.*.Color", {"Group 1", "Fill 2"}},
        {"Layer.Group 1.Fill 1.Color", {"Fill 1"}},
        {"Layer.Color", {"Layer"}},
        {"**.Fill*.Color", {"Fill 1", "Fill 2"}},
        {"**", {}},
        {"Layer", {}},
        {"Other.**.Color", {}},
        {"Layer.Group 1.Opacity", {}},
    };
    for (const Case& c : cases) {
        auto found = tree->nodeProperties(c.keypath);
        EXPECT_EQ(labels(found), c.found) << c.keypath;
        EXPECT_EQ(found.has_value(), !c.found.empty()) << c.keypath;
    }
}

TEST(KeypathSearchable, Layer) {
    auto top = CALayer::make();
    auto group = CALayer::make();
    auto fill = CALayer::make();
    auto hidden = CALayer::make();
    // Layer (top) { Group 1 (group) { Fill 1 (fill) }, Fill 2 (none) { Fill 3 (hidden) }, Fill 4 (fill) }
    std::shared_ptr<KeypathSearchable> tree =
        node("Layer", {},
             {node("Group 1", {}, {node("Fill 1", {}, {}, fill)}, group),
              node("Fill 2", {}, {node("Fill 3", {}, {}, hidden)}), node("Fill 4", {}, {}, fill)},
             top);
    struct Case {
        const char* keypath;
        std::shared_ptr<CALayer> found;
    };
    const Case cases[] = {
        {"**", top},
        {"Layer", top},
        {"Layer.Group 1", group},
        {"Layer.Group 1.Fill 1", fill},
        // Only a single remaining key answers a layer: "**" before the last key pops both.
        {"Layer.**.Fill 1", nullptr},
        {"Layer.*.Fill 1", fill},
        // 'Fill 2' matches and shows no layer: its own child is not searched, its sibling is.
        {"Layer.Fill*", fill},
        {"Layer.Fill 2", nullptr},
        {"Other", nullptr},
        {"Layer.Group 1.Other", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree->layer(c.keypath), c.found) << c.keypath;
    }
    EXPECT_EQ(tree->layer("Layer.Fill 2.Fill 3"), hidden);
}

TEST(KeypathSearchable, LayerKeypathsMapsEveryLayerNodeToItsFullKeypath) {
    auto shared = std::make_shared<LayerNode>("Title", KeypathSearchable::Children{});
    auto inner = std::make_shared<LayerNode>("Title", KeypathSearchable::Children{});
    auto comp = std::make_shared<LayerNode>(
        "Comp", KeypathSearchable::Children{node("Group", {}, {inner, shared}, CALayer::make()), shared});
    auto found = layerKeypaths(comp);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found.at(comp), AnimationKeypath("Comp"));
    EXPECT_EQ(found.at(inner), AnimationKeypath("Comp.Group.Title"));
    // Met twice: the keypath found last stays.
    EXPECT_EQ(found.at(shared), AnimationKeypath("Comp.Title"));
    // Only nodes that are layers count, not the layers that nodes show.
    EXPECT_EQ(layerKeypaths(inner, AnimationKeypath("Root")).at(inner), AnimationKeypath("Root.Title"));
    EXPECT_TRUE(layerKeypaths(node("Plain", {}, {}, CALayer::make())).empty());
    EXPECT_EQ(comp->layer("Comp.Title"), shared);
}

TEST(KeypathSearchable, AnimatorNodes) {
    // Root { Group 1 (animator) { Fill 1 (animator) }, Fill 1 (animator), Plain { Fill 1 (animator) } }
    std::shared_ptr<KeypathSearchable> root = node(
        "Root", {},
        {node<Animator>("Group 1", {}, {node<Animator>("Fill 1")}), node<Animator>("Fill 1"),
         node("Plain", {}, {node<Animator>("Fill 1")})});
    struct Case {
        const char* keypath;
        Labels found;
    };
    const Case cases[] = {
        {"Root.Group 1", {"Group 1"}},
        {"Root.Group 1.Fill 1", {"Fill 1"}},
        {"Root.*", {"Group 1", "Fill 1"}},
        // Below a leading "**" every 'Fill 1' is reached by the descent and again because "**"
        // also covers its parent: each of the three is listed twice.
        {"**.Fill 1", Labels(6, "Fill 1")},
        // Here the direct child 'Fill 1' is searched once: the doubling happens only where the
        // searched keypath itself starts with "**".
        {"Root.**.Fill 1", Labels(5, "Fill 1")},
        {"Other.Group 1", {}},
        {"Root", {}},
    };
    for (const Case& c : cases) {
        auto found = animatorNodes(root, c.keypath);
        EXPECT_EQ(names(found), c.found) << c.keypath;
        EXPECT_EQ(found.has_value(), !c.found.empty()) << c.keypath;
    }
    EXPECT_FALSE(animatorNodes(root, AnimationKeypath(std::vector<std::string>{})).has_value());
}

TEST(KeypathSearchable, DoubleStarListsANodeNamedLikeTheNextKeyTwice) {
    std::shared_ptr<KeypathSearchable> parent = node("Group 1", {}, {node<Animator>("Fill 1")});
    EXPECT_EQ(names(animatorNodes(parent, "**.Fill 1")), (Labels{"Fill 1", "Fill 1"}));
    std::shared_ptr<KeypathSearchable> lone = node<Animator>("Fill 1");
    EXPECT_EQ(names(animatorNodes(lone, "Fill 1")), (Labels{"Fill 1"}));
}

} // namespace
} // namespace tavelo
