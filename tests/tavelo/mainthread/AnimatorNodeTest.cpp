/*
 * Checks how a chain of animator nodes is refreshed, how values reach its properties, and how a
 * property's provider can be swapped. A node points at its upstream parent, so a walk started on
 * the root reaches the whole chain. The contents walk runs first, then the output walk, and each
 * answers whether something changed. The later tests go down a level, to the property, its value
 * container and its provider, where a container marked stale is what makes the next walk take a
 * new value.
 */
#include "NodeTestSupport.hpp"

#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/FloatValueProvider.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {
namespace {

using testing::constant;
using testing::FakeNode;
using testing::ramp;

using Frames = std::vector<CGFloat>;

// A (still) <- B (moves from frame 0 to 10) <- C (still); C is the root.
class Chain : public ::testing::Test {
protected:
    std::shared_ptr<FakeNode> a = std::make_shared<FakeNode>("A", nullptr, constant(1));
    std::shared_ptr<FakeNode> b = std::make_shared<FakeNode>("B", a, ramp(0, 0, 10, 10));
    std::shared_ptr<FakeNode> c = std::make_shared<FakeNode>("C", b, constant(2));

    // Both walks on the root, as refreshTree runs them, keeping their answers.
    std::pair<bool, bool> walk(CGFloat frame, bool forced) {
        // Both walks always run: a false answer from the contents walk does not skip the output
        // walk, which records the frame on its own account.
        const bool contents = c->refreshContents(frame, forced);
        const bool outputs = c->refreshOutputs(frame, forced);
        return {contents, outputs};
    }
};

// The rows run in order on one chain, so each starts from the state the row before it left. Moving
// or inserting a row changes what the later ones should expect.
TEST_F(Chain, WalkFlagsAndRebuildsFrameByFrame) {
    struct Step {
        CGFloat frame;
        bool forced;
        bool contents;
        bool outputs;
        // Rebuilds during this step, and lastUpdateFrame after it, of A, B and C.
        std::vector<const char*> rebuilt;
        Frames lastUpdate;
    };
    const Step steps[] = {
        {0, true, true, true, {"A", "B", "C"}, {0, 0, 0}},
        // Only B changed; C sees the change from upstream but makes nothing of its own.
        {5, false, true, true, {"B"}, {0, 5, 0}},
        // The same frame again: answered from the stored flags, nothing rebuilt.
        {5, false, true, true, {}, {0, 5, 0}},
        {5, true, true, true, {"A", "B", "C"}, {5, 5, 5}},
        {12, false, true, true, {"B"}, {5, 12, 5}},
        // Past B's last keyframe nothing changes any more.
        {13, false, false, false, {}, {5, 12, 5}},
    };
    for (const Step& step : steps) {
        // The rebuild lists only grow, so the sizes are taken before the walks and the difference
        // shows what this step rebuilt.
        const std::size_t before[] = {a->rebuilt.size(), b->rebuilt.size(), c->rebuilt.size()};
        const auto [contents, outputs] = walk(step.frame, step.forced);
        EXPECT_EQ(contents, step.contents) << "frame " << step.frame << " forced " << step.forced;
        EXPECT_EQ(outputs, step.outputs) << "frame " << step.frame << " forced " << step.forced;
        std::vector<const char*> rebuilt;
        const char* names[] = {"A", "B", "C"};
        const FakeNode* nodes[] = {a.get(), b.get(), c.get()};
        Frames lastUpdate;
        for (int i = 0; i < 3; ++i) {
            if (nodes[i]->rebuilt.size() > before[i]) rebuilt.push_back(names[i]);
            // Two walks over the same frame may rebuild a node once at most; a second entry would
            // mean the output walk repeated work of the contents walk.
            EXPECT_LE(nodes[i]->rebuilt.size(), before[i] + 1) << names[i] << " rebuilt twice";
            // A node that has never been updated would show as -1, a frame that no row uses.
            lastUpdate.push_back(nodes[i]->lastUpdateFrame().value_or(-1));
        }
        // Compared as std::string, because two vectors of const char* would compare addresses
        // instead of text.
        EXPECT_EQ(std::vector<std::string>(rebuilt.begin(), rebuilt.end()),
                  std::vector<std::string>(step.rebuilt.begin(), step.rebuilt.end()))
            << "frame " << step.frame << " forced " << step.forced;
        EXPECT_EQ(lastUpdate, step.lastUpdate) << "frame " << step.frame << " forced " << step.forced;
    }
    // B's ramp ends with value 10 at frame 10. The step at frame 12 took that value, and the step
    // at 13 left it alone.
    EXPECT_EQ(b->properties->value->typedContainer().outputValue().value, 10);
}

TEST_F(Chain, DisabledNodePassesBothWalksThrough) {
    // A forced refresh at frame 0 gives every node a first rebuild and B a value of 0. The flags
    // are saved afterwards to show that a disabled node leaves them as they were.
    c->refreshTree(0, true);
    const bool localBefore = b->hasLocalUpdates();
    const bool upstreamBefore = b->hasUpstreamUpdates();
    b->setIsEnabled(false);

    // B's ramp would give 5 at this frame, so two false answers show that its change is not seen
    // while it is disabled.
    const auto [contents, outputs] = walk(5, false);
    EXPECT_FALSE(contents);
    EXPECT_FALSE(outputs);
    EXPECT_EQ(b->rebuilt, (Frames{0}));
    EXPECT_EQ(b->properties->value->typedContainer().outputValue().value, 0) << "B evaluated while disabled";
    EXPECT_EQ(b->hasLocalUpdates(), localBefore);
    EXPECT_EQ(b->hasUpstreamUpdates(), upstreamBefore);
    // Only the output walk touches it.
    EXPECT_EQ(b->lastUpdateFrame(), std::optional<CGFloat>(5));
    // A forced walk still passes through to A.
    walk(6, true);
    // A is constant, so the unforced walk at frame 5 did not rebuild it; the entry for 6 comes
    // from the forced walk passing through B.
    EXPECT_EQ(a->rebuilt, (Frames{0, 6}));
    EXPECT_EQ(b->rebuilt, (Frames{0}));
}

// A node may change without telling the nodes after it. The last constructor argument decides
// that: the node's own flag is set either way, but its answer, and the upstream flag of the node
// after it, follow the argument.
TEST(AnimatorNode, LocalChangesReachDownstreamOnlyWhenForwarded) {
    for (const bool forwards : {true, false}) {
        auto paint = std::make_shared<FakeNode>("Fill", nullptr, ramp(0, 0, 10, 10), forwards);
        auto after = std::make_shared<FakeNode>("After", paint, constant(0));
        after->refreshTree(0, true);
        EXPECT_EQ(paint->refreshContents(5, false), forwards);
        EXPECT_TRUE(paint->hasLocalUpdates());
        // Frame 6 is a new frame still inside the ramp, so the first node changes again and the
        // answer does not come from the flags stored at frame 5.
        EXPECT_EQ(after->refreshContents(6, false), forwards) << "forwards " << forwards;
        EXPECT_EQ(after->hasUpstreamUpdates(), forwards);
    }
}

TEST(AnimatorNode, LoneStillNodeAnswersNoChange) {
    auto node = std::make_shared<FakeNode>("N", nullptr, constant(3));
    node->refreshTree(0, true);
    EXPECT_FALSE(node->refreshContents(1, false));
    EXPECT_FALSE(node->refreshOutputs(1, false));
    EXPECT_EQ(node->rebuilt, (Frames{0}));
}

// A group of very many items makes a chain as long: neither the walks nor freeing the chain
// may need stack in proportion to it.
TEST(AnimatorNode, VeryLongChainWalksAndFreesWithoutRecursion) {
    constexpr int kLength = 300'000;
    std::shared_ptr<FakeNode> first = std::make_shared<FakeNode>("0", nullptr, constant(0));
    std::shared_ptr<FakeNode> root = first;
    // Each new node takes the previous one as its parent, so root ends as the last node and first
    // stays at the far upstream end.
    for (int i = 1; i < kLength; ++i) root = std::make_shared<FakeNode>("n", root, constant(0));
    root->refreshTree(0, true);
    EXPECT_FALSE(root->refreshContents(1, false));
    EXPECT_FALSE(root->refreshOutputs(1, false));
    // The forced walk got through all 300,000 nodes to the far end, and the unforced ones rebuilt
    // nothing there.
    EXPECT_EQ(first->rebuilt, (Frames{0}));
    // The weak pointer keeps nothing alive. Once first is reset, only the chain holds that node,
    // so its expiry shows that resetting root released the nodes down to the last one.
    std::weak_ptr<FakeNode> watched = first;
    first.reset();
    root.reset();
    EXPECT_TRUE(watched.expired());
}

// C's parent is B and B's parent is A, so giving A the parent C would make a ring and a walk would
// never reach an end. A refused link returns false and leaves the existing parents in place.
TEST_F(Chain, LinkThatWouldCloseTheChainIsRefused) {
    EXPECT_FALSE(a->setParentNode(c)) << "C comes after A";
    EXPECT_FALSE(b->setParentNode(b));
    EXPECT_EQ(a->parentNode(), nullptr);
    EXPECT_EQ(b->parentNode(), a);
    // The walks still end.
    c->refreshTree(0, true);
    EXPECT_EQ(a->rebuilt, (Frames{0}));

    auto other = std::make_shared<FakeNode>("Other", nullptr, constant(0));
    // A node from outside the chain is accepted, and so is null, which detaches the parent and
    // also counts as success.
    EXPECT_TRUE(a->setParentNode(other));
    EXPECT_EQ(a->parentNode(), other);
    EXPECT_TRUE(a->setParentNode(nullptr));
}

// Holds a settled node with a constant value of 1. SetUp asserts that an unforced walk reports
// nothing, so a change seen later in a test can only come from what the test did to the provider.
class ProviderReplacement : public ::testing::Test {
protected:
    void SetUp() override {
        node->refreshTree(0, true);
        ASSERT_FALSE(node->refreshContents(1, false));
    }
    std::shared_ptr<FakeNode> node = std::make_shared<FakeNode>("N", nullptr, constant(1));
    // A reference into node, so node must stay declared above it: members are initialised in the
    // order of their declaration.
    NodeProperty<TaveloVector1D>& property = *node->properties->value;
};

TEST_F(ProviderReplacement, ProviderOfTheSameTypeIsTakenAtTheNextWalk) {
    auto provider = std::make_shared<FloatValueProvider>(7.0);
    // Reading the provider once uses up its first update. Without this, the true answer at frame 2
    // could come from the provider itself rather than from the replacement.
    provider->value(0);
    ASSERT_FALSE(provider->hasUpdate(2)) << "the fixture needs a provider that reports no update";
    property.replaceProvider(provider);
    EXPECT_EQ(property.valueProvider(), provider);
    EXPECT_TRUE(node->refreshContents(2, false));
    EXPECT_EQ(property.typedContainer().outputValue().value, 7);
    EXPECT_EQ(property.typedContainer().lastUpdateFrame(), 2);

    // Restoring also makes the property take a value at the next walk, although the original
    // provider is constant: at frame 3 the output goes from 7 back to 1.
    property.restoreOriginalProvider();
    EXPECT_EQ(property.valueProvider(), property.originalValueProvider());
    EXPECT_TRUE(node->refreshContents(3, false));
    EXPECT_EQ(property.typedContainer().outputValue().value, 1);
}

// A colour provider on a one-number property, and a null provider, are both dropped without
// effect: the provider stays, the container is not marked stale, and the next walk reports no
// change.
TEST_F(ProviderReplacement, ProviderOfAnotherTypeIsIgnored) {
    const auto original = property.valueProvider();
    property.replaceProvider(std::make_shared<ColorValueProvider>(TaveloColor(1, 0, 0, 1)));
    property.replaceProvider(nullptr);
    EXPECT_EQ(property.valueProvider(), original);
    EXPECT_FALSE(property.requiresUpdate(2));
    EXPECT_FALSE(node->refreshContents(2, false));
    EXPECT_EQ(property.typedContainer().outputValue().value, 1);
}

// The initial value 4 can be read at once, yet the container counts as stale and its last frame is
// infinite until a first store.
TEST(ValueContainer, StartsStaleAndKeepsOnlyValuesOfItsType) {
    ValueContainer<TaveloVector1D> container(TaveloVector1D(4));
    EXPECT_TRUE(container.needsUpdate());
    EXPECT_TRUE(std::isinf(container.lastUpdateFrame()));
    // A value of another type changes neither the stored value nor the staleness, so the container
    // goes on asking for an update.
    container.store(AnyValue(TaveloColor(1, 1, 1, 1)), 3);
    EXPECT_TRUE(container.needsUpdate());
    EXPECT_EQ(container.outputValue().value, 4);
    container.store(AnyValue(TaveloVector1D(9)), 3);
    EXPECT_FALSE(container.needsUpdate());
    EXPECT_EQ(container.outputValue().value, 9);
    EXPECT_EQ(container.lastUpdateFrame(), 3);
    container.markStale();
    EXPECT_TRUE(container.needsUpdate());
}

TEST(SingleValueProvider, ReportsAnUpdateAtEveryFrame) {
    auto property = makeNodeProperty(TaveloVector1D(5));
    EXPECT_EQ(property->typedContainer().outputValue().value, 5);
    for (const CGFloat frame : {0.0, 1.0, 100.0}) {
        // Even straight after a refresh, the property asks for another at the next frame, unlike
        // the keyframed constants used by the nodes above.
        property->refreshValue(frame);
        EXPECT_TRUE(property->requiresUpdate(frame + 1));
    }
    EXPECT_EQ(property->valueProvider()->valueType(), typeid(TaveloVector1D));
}

} // namespace
} // namespace tavelo
