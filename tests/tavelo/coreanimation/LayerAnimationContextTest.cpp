/*
 * Checks how a context turns document frames into seconds and into progress through the animation,
 * and how one context is derived from another. A frame first passes through the simple remapping
 * and is then measured from the start of the document. A complex remapping marked as required
 * makes these conversions report an issue, or throw in abort mode. The deriving calls return new
 * contexts, so a chain of them stands for nested precompositions. The last test covers comparing,
 * hashing and naming references to types.
 */
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"

#include "AnimationFixtures.hpp"
#include "tavelo/coreanimation/animations/ClassReference.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavelo {
namespace {

using Mode = CompatibilityTracker::Mode;

TEST(LayerAnimationContextTest, DurationAndProgressBySpeed) {
    const auto animation = test::makeAnimation(0, 60, 30);
    // Speed 0 means paused, and the duration then gains one frame: (60 + 1) / 30. The end frame
    // has progress 60 / 61, just short of 1, so it still lies inside the animation. Its time stays
    // 60 / 30 = 2, without the extra frame.
    const auto paused = test::makeContext(animation, Mode::track, 0);
    EXPECT_DOUBLE_EQ(paused.animationDuration(), 61.0 / 30);
    EXPECT_DOUBLE_EQ(paused.progressTime(60), 60.0 / 61);
    EXPECT_DOUBLE_EQ(paused.time(60), 2);

    const auto playing = test::makeContext(animation, Mode::track, 1);
    EXPECT_DOUBLE_EQ(playing.animationDuration(), 2);
    EXPECT_EQ(playing.progressTime(60), 1);
    EXPECT_EQ(playing.progressTime(0), 0);
    // Nothing is clamped.
    EXPECT_DOUBLE_EQ(playing.progressTime(-30), -0.5);
    // 90 / 60 = 1.5: callers have to expect progress outside 0 to 1 for frames outside the
    // document.
    EXPECT_DOUBLE_EQ(playing.progressTime(90), 1.5);

    // A NaN speed is not paused.
    const auto nanSpeed = test::makeContext(animation, Mode::track, std::numeric_limits<float>::quiet_NaN());
    // NaN does not compare equal to 0, so the extra frame is not added and the duration is 60 /
    // 30.
    EXPECT_DOUBLE_EQ(nanSpeed.animationDuration(), 2);
}

TEST(LayerAnimationContextTest, TimesAreMeasuredFromTheDocumentStart) {
    auto context = test::makeContext(test::makeAnimation(30, 90, 30));
    // A start frame of 60 tells the two origins apart. Measured from it, frame 60 would give 0;
    // the expected second is (60 - 30) / 30, counted from the document's first frame, and the
    // progress is 30 / 60.
    context.startFrame = 60;
    EXPECT_DOUBLE_EQ(context.time(30), 0);
    EXPECT_DOUBLE_EQ(context.time(60), 1);
    EXPECT_DOUBLE_EQ(context.progressTime(60), 0.5);
}

TEST(LayerAnimationContextTest, SimpleRemappingOfAPrecomposition) {
    const auto root = test::makeContext(test::makeAnimation(0, 60, 30));
    // The function leads from a frame of the precomposition to one of its parent, so local frame 0
    // has the time and progress of root frame 10.
    const auto precomp = root.withSimpleTimeRemapping([](CGFloat frame) { return frame + 10; });
    EXPECT_DOUBLE_EQ(precomp.time(0), root.time(10));
    EXPECT_DOUBLE_EQ(precomp.progressTime(0), root.progressTime(10));
}

TEST(LayerAnimationContextTest, NestedRemappingsComposeInOppositeOrders) {
    const auto root = test::makeContext(test::makeAnimation(0, 60, 30));
    // Simple remappings lead outwards, from local to root, so the inner one runs first: 5 * 2 =
    // 10, then 10 + 10 = 20. The other order would give 30.
    const auto outerA = [](CGFloat x) { return x + 10; };
    const auto innerB = [](CGFloat x) { return x * 2; };
    const auto inner = root.withSimpleTimeRemapping(outerA).withSimpleTimeRemapping(innerB);
    EXPECT_EQ(inner.simpleTimeRemapping(5), outerA(innerB(5)));

    // Complex remappings lead inwards, from parent to local, so the outer one runs first: 30 - 10
    // = 20, then 20 / 2 = 10. The other order would give 5.
    const auto outerParentToLocal = [](CGFloat x) { return x - 10; };
    const auto innerParentToLocal = [](CGFloat x) { return x / 2; };
    const auto remapped =
        root.withComplexTimeRemapping(false, outerParentToLocal).withComplexTimeRemapping(true, innerParentToLocal);
    EXPECT_EQ(remapped.complexTimeRemapping(30), innerParentToLocal(outerParentToLocal(30)));
    EXPECT_TRUE(remapped.mustUseComplexTimeRemapping);
    // The requirement is sticky: a nested level that passes false does not clear what an outer
    // level has set.
    EXPECT_TRUE(remapped.withComplexTimeRemapping(false, outerParentToLocal).mustUseComplexTimeRemapping);
    EXPECT_FALSE(root.withComplexTimeRemapping(false, outerParentToLocal).mustUseComplexTimeRemapping);
}

TEST(LayerAnimationContextTest, ComplexRemappingIsReportedByEveryTimeConversion) {
    auto tracked = test::makeContext(test::makeAnimation(0, 60, 30), Mode::track).addingKeypathComponent("Layer");
    // The shift by 30 frames shows that the simple remapping still applies beside the complex one:
    // frame 0 becomes 30, which is 1 second and half of the document.
    tracked =
        tracked.withSimpleTimeRemapping([](CGFloat x) { return x + 30; }).withComplexTimeRemapping(true, [](CGFloat x) {
            return x;
        });
    EXPECT_DOUBLE_EQ(tracked.time(0), 1);
    EXPECT_DOUBLE_EQ(tracked.progressTime(0), 0.5);
    const auto& issues = tracked.compatibilityTracker->issues();
    // Each of the two conversions adds its own issue. The entries are equal, and the tracker does
    // not merge them.
    ASSERT_EQ(issues.size(), 2u);
    for (const auto& issue : issues) {
        EXPECT_EQ(issue, (CompatibilityIssue{std::string(CompatibilityMessage::complexTimeRemapping), "Layer"}));
    }

    auto aborting = test::makeContext(test::makeAnimation(0, 60, 30), Mode::abort)
                        .addingKeypathComponent("Layer")
                        .withComplexTimeRemapping(true, [](CGFloat x) { return x; });
    EXPECT_THROW(aborting.time(0), CompatibilityTracker::Error);
    EXPECT_THROW(aborting.progressTime(0), CompatibilityTracker::Error);
}

TEST(LayerAnimationContextTest, AddingAKeypathComponentLeavesTheOriginal) {
    const auto layer = test::makeContext(test::makeAnimation(0, 60, 30)).addingKeypathComponent("Layer");
    const auto transform = layer.addingKeypathComponent("Transform");
    // The keypath belongs to the one context and is joined with dots, while the store of value
    // providers and the logging state are carried over to the derived one.
    EXPECT_EQ(transform.compatibilityIssueContext(), "Layer.Transform");
    EXPECT_EQ(layer.currentKeypath.keys(), std::vector<std::string>{"Layer"});
    EXPECT_EQ(transform.valueProviderStore, layer.valueProviderStore);
    EXPECT_EQ(transform.loggingState, layer.loggingState);
}

// A frame rate of 0, an empty range or a non-finite frame never reach the platform as an
// infinite or NaN time.
TEST(LayerAnimationContextTest, DegenerateDocumentsGiveFiniteTimes) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double start, end, framerate;
        CGFloat frame;
    };
    // The rates 0 and -0.0 would divide by zero, with opposite signs of infinity. The range from
    // 10 to 10 has no length to divide by, and the last kind of case passes an infinite or NaN
    // frame.
    for (const Case& c : {Case{0, 60, 0, 30}, Case{10, 10, 30, 10}, Case{0, 60, 30, inf}, Case{0, 60, 30, nan},
                          Case{0, 60, -0.0, 30}}) {
        // Both speeds are needed, because the extra frame of a paused animation changes the
        // divisor: one frame instead of none for the empty range.
        for (float speed : {0.0f, 1.0f}) {
            const auto context =
                test::makeContext(test::makeAnimation(c.start, c.end, c.framerate), Mode::track, speed);
            EXPECT_TRUE(std::isfinite(context.animationDuration())) << c.framerate << " " << c.frame;
            EXPECT_TRUE(std::isfinite(context.time(c.frame))) << c.framerate << " " << c.frame;
            EXPECT_TRUE(std::isfinite(context.progressTime(c.frame))) << c.framerate << " " << c.frame;
        }
    }
}

} // namespace
} // namespace tavelo

namespace tavelo {
namespace {

struct SomeLayer {};
struct OtherLayer {};

TEST(ClassReferenceTest, IdentityAndName) {
    EXPECT_EQ(ClassReference::of<SomeLayer>(), ClassReference::of<SomeLayer>());
    EXPECT_NE(ClassReference::of<SomeLayer>(), ClassReference::of<OtherLayer>());
    // Equal references must hash alike for use as keys in unordered containers. Different types
    // may collide, so unequal hashes are not demanded.
    EXPECT_EQ(std::hash<ClassReference>{}(ClassReference::of<SomeLayer>()),
              std::hash<ClassReference>{}(ClassReference::of<SomeLayer>()));
    // The name comes without its namespaces, both for a type of this unnamed namespace and for one
    // of the library.
    EXPECT_EQ(ClassReference::of<SomeLayer>().description(), "SomeLayer");
    EXPECT_EQ(ClassReference::of<LoggingState>().description(), "LoggingState");
}

} // namespace
} // namespace tavelo
