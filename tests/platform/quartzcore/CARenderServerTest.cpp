/*
 * Drives layer trees through CARenderServer and checks what a tick shows and reports. A test
 * attaches a root, adds animations or display marks and calls tick with rising times; results are
 * read from the frames a layer recorded, the delegate's log and the transaction completion blocks.
 * Callbacks and completions are expected during a tick, not at the call that caused them, so the
 * tests check the logs on both sides of one. The group tests skip the server and ask a layer for
 * its presentation at a given time.
 */
#include "platform/quartzcore/CARenderServer.hpp"

#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CAAnimationGroup.hpp"
#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CAKeyframeAnimation.hpp"
#include "platform/quartzcore/CATransaction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo {
namespace {

// Redraws from its presentation copy whenever "currentFrame" changes.
class FrameLayer : public CALayer {
public:
    FrameLayer() = default;
    // Copies just the CALayer part, so the presentation copy starts with no displays and no
    // frames; the tests read the counters of the original layer.
    FrameLayer(InitLayer tag, const CALayer& layer) : CALayer(tag, layer) {}
    // Makes the copy a FrameLayer too, so the presentation keeps this class's overrides.
    std::shared_ptr<CALayer> clonePresentation() const override {
        return std::make_shared<FrameLayer>(InitLayer{}, *this);
    }
    // Other keys keep the base class's answer, so only the custom key adds redraws.
    bool needsDisplay(std::string_view key) const override {
        return key == "currentFrame" || CALayer::needsDisplay(key);
    }
    void display() override {
        ++displays;
        auto shown = presentation();
        // Records −1 when there is no presentation or its value is not a number, so a missing
        // frame stands out from a real frame 0.
        frames.push_back(shown ? shown->value("currentFrame").number().value_or(-1) : -1);
    }
    int displays = 0;
    std::vector<double> frames;
};

// Keeps starts and stops in one log, so a test can check their order and number as well as the
// finished flag.
struct StopRecorder : CAAnimationDelegate {
    void animationDidStart(const std::shared_ptr<CAAnimation>&) override { log.push_back("start"); }
    void animationDidStop(const std::shared_ptr<CAAnimation>&, bool finished) override {
        log.push_back(finished ? "stop:finished" : "stop:cancelled");
    }
    std::vector<std::string> log;
};

class CARenderServerTest : public ::testing::Test {
protected:
    // The clock is set without an instance and would carry over between tests; each one starts at
    // 0, and the times passed to tick count from there.
    void SetUp() override { MediaClock::set(0); }
    // Transactions are also reached through static calls. Flushing comes first so that whatever it
    // leaves pending is delivered here and not during the next test.
    void TearDown() override {
        CATransaction::flush();
        CATransaction::deliverPending();
    }

    // The value runs linearly over the duration: frames(0, 60, 1) gives 15 at 0.25. Callers adjust
    // the result before adding it.
    std::shared_ptr<CABasicAnimation> frames(double from, double to, double duration) {
        auto animation = CABasicAnimation::make("currentFrame");
        animation->fromValue = from;
        animation->toValue = to;
        animation->duration = duration;
        return animation;
    }

    CARenderServer server;
};

TEST_F(CARenderServerTest, CustomKeyAnimationDisplaysOncePerTickAndStopsOnce) {
    auto root = CALayer::make();
    auto layer = std::make_shared<FrameLayer>();
    root->addSublayer(layer);
    server.attach(root);
    server.tick(0);
    EXPECT_EQ(layer->displays, 0);

    auto delegate = std::make_shared<StopRecorder>();
    auto animation = frames(0, 60, 1);
    animation->delegate = delegate;
    layer->add(animation, "play");
    // The tick at 1.0 does two things: it shows the end frame, since the end is inclusive, and
    // then stops and removes the animation. Removing first would lose frame 60.
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        server.tick(t);
    }
    EXPECT_EQ(layer->frames, (std::vector<double>{0, 15, 30, 60}));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "stop:finished"}));
    EXPECT_TRUE(layer->animationKeys().empty());
    // With the animation gone, further ticks must neither redraw nor report again, so both counts
    // stay as they were.
    server.tick(1.5);
    server.tick(2);
    EXPECT_EQ(layer->displays, 4);
    EXPECT_EQ(delegate->log.size(), 2u);
}

TEST_F(CARenderServerTest, FinishedAnimationKeptAttachedHoldsItsEnd) {
    auto layer = std::make_shared<FrameLayer>();
    server.attach(layer);
    auto delegate = std::make_shared<StopRecorder>();
    auto animation = frames(0, 10, 1);
    // Both settings are needed to hold the end: the fill mode keeps the value applying after time
    // 1, and removedOnCompletion keeps the animation on the layer. The stop is still reported
    // once, as finished.
    animation->fillMode = CAFillMode::both;
    animation->removedOnCompletion = false;
    animation->delegate = delegate;
    layer->add(animation, "play");
    server.tick(0.5);
    server.tick(1.5);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"start", "stop:finished"}));
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"play"}));
    EXPECT_EQ(layer->presentation()->value("currentFrame"), CAValue(10.0));
    // Removing it later tells nobody again.
    layer->removeAnimation("play");
    server.tick(2);
    EXPECT_EQ(delegate->log.size(), 2u);
}

TEST_F(CARenderServerTest, RemovalAndReplacementReportUnfinishedAtTheEndOfTheTick) {
    auto layer = CALayer::make();
    server.attach(layer);
    auto first = std::make_shared<StopRecorder>();
    auto second = std::make_shared<StopRecorder>();
    auto animation = frames(0, 1, 10);
    animation->delegate = first;
    layer->add(animation, "play");
    // The same object is changed and added again under the same key. The first delegate still gets
    // the cancellation, so the layer must hold its own copy from the first add. It gets no start,
    // because it was replaced before any tick.
    animation->delegate = second;
    layer->add(animation, "play");
    EXPECT_TRUE(first->log.empty());
    server.tick(1);
    EXPECT_EQ(first->log, (std::vector<std::string>{"stop:cancelled"}));
    // Removal alone logs nothing; the cancellation waits for the next tick.
    layer->removeAllAnimations();
    EXPECT_EQ(second->log, (std::vector<std::string>{"start"}));
    server.tick(2);
    EXPECT_EQ(second->log, (std::vector<std::string>{"start", "stop:cancelled"}));
}

TEST_F(CARenderServerTest, ReversedAnimationRunsFromItsEndAndFinishes) {
    auto layer = std::make_shared<FrameLayer>();
    server.attach(layer);
    auto delegate = std::make_shared<StopRecorder>();
    auto animation = frames(60, 0, 1);
    animation->speed = -1;
    animation->fillMode = CAFillMode::both;
    animation->removedOnCompletion = false;
    animation->delegate = delegate;
    layer->add(animation, "play");
    for (double t : {0.0, 0.25, 1.0}) server.tick(t);
    // Speed −1 starts at progress 1, which is the to value 0. At 0.25 progress is 0.75, and 60 −
    // 60 × 0.75 = 15. At 1 it reaches the from value, 60.
    EXPECT_EQ(layer->frames, (std::vector<double>{0, 15, 60}));
    EXPECT_EQ(delegate->log.back(), "stop:finished");
}

TEST_F(CARenderServerTest, TransactionCompletionWaitsForItsAnimations) {
    auto layer = CALayer::make();
    server.attach(layer);
    std::vector<std::string> log;
    CATransaction::begin();
    // The block belongs to the open transaction, so it is set before the animation is added. It
    // then waits past the commit until the animation ends at 1.
    CATransaction::setCompletionBlock([&] { log.push_back("done"); });
    layer->add(frames(0, 1, 1), "play");
    CATransaction::commit();
    server.tick(0.5);
    EXPECT_TRUE(log.empty());
    server.tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));

    // With no animations to wait for, the block still does not run inside commit; it comes with
    // the next tick.
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { log.push_back("empty"); });
    CATransaction::commit();
    EXPECT_EQ(log.size(), 1u);
    server.tick(1.1);
    EXPECT_EQ(log.back(), "empty");
}

// The outer transaction adds no animation of its own but must wait for the 2 second one added
// inside the nested one. When that ends, the inner block runs before the outer.
TEST_F(CARenderServerTest, OuterTransactionWaitsForNestedAnimations) {
    auto layer = CALayer::make();
    server.attach(layer);
    std::vector<std::string> log;
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { log.push_back("outer"); });
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { log.push_back("inner"); });
    layer->add(frames(0, 1, 2), "long");
    CATransaction::commit();
    CATransaction::commit();
    server.tick(1);
    EXPECT_TRUE(log.empty());
    server.tick(2);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(CARenderServerTest, DisplayMarksMadeDuringDisplayRunInTheSameTickUpToALimit) {
    // Marks itself again each time it is displayed, so display rounds would go on without end if a
    // tick had no limit. The count must equal that limit exactly.
    struct Again : CALayer {
        void display() override {
            ++count;
            setNeedsDisplay();
        }
        int count = 0;
    };
    auto layer = std::make_shared<Again>();
    server.attach(layer);
    layer->setNeedsDisplay();
    server.tick(0);
    EXPECT_EQ(static_cast<std::size_t>(layer->count), CARenderServer::kMaxDisplayRounds);
}

TEST_F(CARenderServerTest, DisplayMayReplaceTheTreeMidPass) {
    // Both layers leave the tree while it is being displayed. Once a is gone, b moves to index 0,
    // so a walk over the live sublayers by index would step past b and leave it attached.
    struct Replacer : CALayer {
        void display() override { removeFromSuperlayer(); }
    };
    auto root = CALayer::make();
    auto a = std::make_shared<Replacer>();
    auto b = std::make_shared<Replacer>();
    root->addSublayer(a);
    root->addSublayer(b);
    a->setNeedsDisplay();
    b->setNeedsDisplay();
    server.attach(root);
    server.tick(0);
    EXPECT_TRUE(root->sublayers().empty());
}

// As a root that rebuilds itself: the new layer under the same parent is shown in the same tick,
// and nothing more of the removed subtree is.
TEST_F(CARenderServerTest, ADisplayThatReplacesItsLayerShowsTheNewOneAndNothingOfTheOld) {
    struct Counted : CALayer {
        void display() override { ++count; }
        int count = 0;
    };
    struct Replacer : CALayer {
        void display() override {
            // The parent is fetched before the removal, since a detached layer has no parent to
            // add the replacement to.
            const auto parent = superlayer();
            removeFromSuperlayer();
            parent->addSublayer(replacement);
            replacement->setNeedsDisplay();
        }
        // Created with the layer, so the test can compare it with what ends up in the tree.
        std::shared_ptr<Counted> replacement = std::make_shared<Counted>();
    };
    auto root = CALayer::make();
    auto old = std::make_shared<Replacer>();
    auto oldChild = std::make_shared<Counted>();
    old->addSublayer(oldChild);
    root->addSublayer(old);
    old->setNeedsDisplay();
    // The child is marked before its parent detaches it from the tree. Its mark must then be
    // ignored, hence the expected count of 0.
    oldChild->setNeedsDisplay();
    server.attach(root);
    server.tick(0);
    ASSERT_EQ(root->sublayers().size(), 1u);
    EXPECT_EQ(root->sublayers().front(), old->replacement);
    EXPECT_EQ(old->replacement->count, 1);
    EXPECT_EQ(oldChild->count, 0);
}

// Groups: members see the group's time; the later member wins at a shared boundary.
class CAAnimationGroupTest : public CARenderServerTest {
protected:
    // Two members back to back: a gives 0 to 10 during the first second, b gives 20 to 30 during
    // the next. The begin time of b is measured in the group's time, so it follows the group's own
    // speed, repeats and offset.
    std::shared_ptr<CAAnimationGroup> segments() {
        auto a = frames(0, 10, 1);
        auto b = frames(20, 30, 1);
        b->beginTime = 1;
        auto group = CAAnimationGroup::make();
        group->animations = {a, b};
        group->duration = 2;
        return group;
    }
};

TEST_F(CAAnimationGroupTest, BoundariesAndClipping) {
    auto layer = CALayer::make();
    // The model value of −1 shows up whenever no animation applies, which makes it plain that the
    // group has ended.
    layer->setValue(-1.0, "currentFrame");
    auto group = segments();
    layer->add(group, "group");
    const struct {
        double time;
        double frame;
    } cases[] = {{0, 0}, {0.5, 5}, {1, 20}, {1.5, 25}, {2, 30}, {2.5, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(layer->presentation(c.time)->value("currentFrame"), CAValue(c.frame)) << c.time;
    }
}

TEST_F(CAAnimationGroupTest, FilledReversedAndOffsetGroups) {
    auto layer = CALayer::make();
    layer->setValue(-1.0, "currentFrame");
    // The playback wrapper: a reversed member with an offset inside a filled group.
    auto member = frames(0, 60, 2);
    member->speed = -1;
    // The member shows (1.5 − t) / 2 of 60: 45 at 0, 30 at 0.5 and 15 at 1. The group lasts 1
    // second, so it cuts the 2 second member short and then holds 15.
    member->timeOffset = 1.5;
    auto wrapper = CAAnimationGroup::make();
    wrapper->animations = {member};
    wrapper->duration = 1;
    wrapper->fillMode = CAFillMode::both;
    wrapper->removedOnCompletion = false;
    layer->add(wrapper, "w");
    EXPECT_EQ(layer->presentation(0)->value("currentFrame"), CAValue(45.0));
    EXPECT_EQ(layer->presentation(0.5)->value("currentFrame"), CAValue(30.0));
    EXPECT_EQ(layer->presentation(1)->value("currentFrame"), CAValue(15.0));
    // Filled: the group samples its members at its clamped end.
    EXPECT_EQ(layer->presentation(5)->value("currentFrame"), CAValue(15.0));
    layer->removeAllAnimations();

    // One cycle is 4 seconds, out and back. Time 2.5 is half a second into the way back, so the
    // members see 1.5 and b gives 25; at 3.5 they see 0.5 and a gives 5.
    auto looping = segments();
    looping->repeatCount = 2;
    looping->autoreverses = true;
    layer->add(looping, "loop");
    EXPECT_EQ(layer->presentation(2.5)->value("currentFrame"), CAValue(25.0));
    EXPECT_EQ(layer->presentation(3.5)->value("currentFrame"), CAValue(5.0));
}

TEST_F(CAAnimationGroupTest, PausedRootShowsItsOffset) {
    auto root = CALayer::make();
    auto layer = CALayer::make();
    root->addSublayer(layer);
    // At speed 0 the layer's time is just its offset, whatever parent time is asked for, so moving
    // the offset scrubs the animation.
    root->setSpeed(0);
    root->setTimeOffset(0.5);
    auto group = segments();
    group->fillMode = CAFillMode::both;
    // The begin time is not zero, yet it is too small to change 0.5 or 1.5 when subtracted.
    group->beginTime = -4.94e-324;
    layer->add(group, "group");
    EXPECT_EQ(layer->presentation(100)->value("currentFrame"), CAValue(5.0));
    root->setTimeOffset(1.5);
    EXPECT_EQ(layer->presentation(100)->value("currentFrame"), CAValue(25.0));
}

TEST_F(CAAnimationGroupTest, SelfContainingGroupIsCutOff) {
    auto layer = CALayer::make();
    auto group = segments();
    // The group now contains itself, so sampling must stop at some depth instead of recursing for
    // ever. Each nested level would also give 5 at 0.5, so the result does not depend on that
    // depth.
    group->animations.push_back(group);
    layer->add(group, "cycle");
    EXPECT_EQ(layer->presentation(0.5)->value("currentFrame"), CAValue(5.0));
    // The group holds a shared pointer to itself; without this it would never be freed.
    group->animations.clear();
}

} // namespace
} // namespace tavelo
