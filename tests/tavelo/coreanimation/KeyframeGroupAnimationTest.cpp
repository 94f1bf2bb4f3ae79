/*
 * Checks how a group of keyframes turns into animations on a layer. Consecutive keyframes are cut
 * into segments of one calculation mode, each segment becomes a keyframe animation timed in
 * seconds, and a mix of modes ends up in an animation group that addAnimation wraps and stores
 * under the property's key path. Other routes tested are constants written straight to the layer,
 * keyframes resampled frame by frame under a complex time remapping, and values taken from a
 * provider instead of the document. Each test builds a context first, whose tracker and logging
 * state collect what the conversions report.
 */
#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"

#include "AnimationFixtures.hpp"
#include "platform/quartzcore/CAShapeLayer.hpp"
#include "support/LogCapture.hpp"
#include "tavelo/coreanimation/animations/PathValue.hpp"
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/FloatValueProvider.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavelo {
namespace {

using Mode = CompatibilityTracker::Mode;
using V1 = TaveloVector1D;

// The four empty optionals are the timing and spatial tangents, so a span between two of these
// keyframes is linear unless it is held.
Keyframe<V1> keyframe(double value, CGFloat time, bool hold = false) {
    return Keyframe<V1>(V1(value), time, hold, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Each keyframe's value is its own time. Interpolating between two unheld keyframes therefore
// gives back the frame number, which the resampling tests use as their expected value.
std::vector<Keyframe<V1>> keyframesAt(std::initializer_list<std::pair<CGFloat, bool>> times) {
    std::vector<Keyframe<V1>> keyframes;
    for (const auto& [time, hold] : times) keyframes.push_back(keyframe(time, time, hold));
    return keyframes;
}

const auto scalar = [](const V1& value) -> CGFloat { return value.value; };
// Maps document percentages to layer fractions, so 50 becomes 0.5.
const auto percent = [](const V1& value) -> CGFloat { return value.value / 100; };

// Flattens the segments into one list that can be compared in a single check. The closing -1 keeps
// the boundaries visible, and it can't be mistaken for a keyframe because the test that uses it
// numbers its times from 0.
std::vector<CGFloat> segmentTimes(const std::vector<std::span<const Keyframe<V1>>>& segments) {
    std::vector<CGFloat> times;
    for (const auto& segment : segments) {
        for (const auto& k : segment) times.push_back(k.time);
        times.push_back(-1);
    }
    return times;
}

TEST(SegmentTest, CalculationModeSegments) {
    struct Case {
        std::vector<bool> holds;
        std::vector<CGFloat> segments; // keyframe indices, each segment closed by -1
    };
    // A keyframe where the hold flag changes belongs to two segments: it ends the one before and
    // starts the next. In the first row keyframes 0 and 1 are linear and 2 is the first hold, so
    // the linear segment is 0, 1, 2 and the held one starts again at 2. Keyframe 4 ends that one
    // and then stands alone, as the start of a linear segment with no successor.
    const Case cases[] = {
        {{false, false, true, true, false}, {0, 1, 2, -1, 2, 3, 4, -1, 4, -1}},
        {{false, false, false}, {0, 1, 2, -1}},
        {{true, true}, {0, 1, -1}},
        {{false, true}, {0, 1, -1, 1, -1}},
        {{true, false, true}, {0, 1, -1, 1, 2, -1, 2, -1}},
        {{false}, {0, -1}},
    };
    for (const Case& c : cases) {
        // The segments are spans over this vector, so it must stay alive and unchanged until their
        // times have been read.
        std::vector<Keyframe<V1>> keyframes;
        for (std::size_t i = 0; i < c.holds.size(); ++i) keyframes.push_back(keyframe(0, CGFloat(i), c.holds[i]));
        EXPECT_EQ(segmentTimes(calculationModeSegments(std::span<const Keyframe<V1>>(keyframes))), c.segments);
    }
}

// Begin and duration are in seconds. Key times are fractions of the segment's own duration, listed
// without the 0 or 1 that completion adds, and the list must not be empty because its first and
// last entries are read.
struct ExpectedSegment {
    double begin, duration;
    std::vector<double> keyTimes;
    CACalculationMode mode;
};

// The group itself must come back untimed, with the timing held by its members. A failed ASSERT
// leaves only this helper, so the calling test carries on after it.
void expectSegments(const std::shared_ptr<CAAnimation>& animation, const std::vector<ExpectedSegment>& expected) {
    const auto group = std::dynamic_pointer_cast<CAAnimationGroup>(animation);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->duration, 0);
    EXPECT_EQ(group->beginTime, 0);
    ASSERT_EQ(group->animations.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto member = std::dynamic_pointer_cast<CAKeyframeAnimation>(group->animations[i]);
        ASSERT_TRUE(member);
        EXPECT_NEAR(member->beginTime, expected[i].begin, 1e-12) << i;
        EXPECT_NEAR(member->duration, expected[i].duration, 1e-12) << i;
        EXPECT_EQ(member->calculationMode, expected[i].mode) << i;
        // The segment's own key times are doubles; completion may add 0 and 1 around them.
        std::vector<double> own(member->keyTimes);
        // Strips what completion added before comparing. Expected times of 1/3, 2/3, 1 arrive as
        // 0, 1/3, 2/3, 1 and lose the first entry; an expected single 0 arrives as 0, 1 and loses
        // the last.
        if (expected[i].keyTimes.front() != 0) own.erase(own.begin());
        if (expected[i].keyTimes.back() != 1) own.pop_back();
        ASSERT_EQ(own.size(), expected[i].keyTimes.size()) << i;
        for (std::size_t k = 0; k < own.size(); ++k) EXPECT_NEAR(own[k], expected[i].keyTimes[k], 1e-12) << i;
    }
}

// Builds the shadow radius animation without wrapping it or adding it to the layer. The default
// argument makes a fresh layer for each call, so a constant written by one call can't affect
// another.
std::shared_ptr<CAAnimation> groupAnimation(const std::vector<Keyframe<V1>>& keyframes,
                                            const LayerAnimationContext& context,
                                            const std::shared_ptr<CALayer>& layer = CALayer::make()) {
    return keyframeGroupAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::shadowRadius(),
                                               KeyframeGroup<V1>(keyframes), scalar, context);
}

TEST(SegmentTest, WorkedExampleOfFourKeyframes) {
    const auto context = test::makeContext(test::makeAnimation(0, 60, 30));
    // The document lasts 60 / 30 = 2 seconds. The first segment holds frames 10, 20 and 30 but is
    // widened back to frame 0, so it lasts 1 second with key times 10/30, 20/30 and 30/30. The
    // held segment runs from frame 30 to 45, which is 0.5 seconds from second 1. The lone keyframe
    // at 45 is widened to frame 60.
    expectSegments(groupAnimation(keyframesAt({{10, false}, {20, false}, {30, true}, {45, false}}), context),
                   {{0, 1, {1.0 / 3, 2.0 / 3, 1}, CACalculationMode::linear},
                    {1, 0.5, {0, 1}, CACalculationMode::discrete},
                    {1.5, 0.5, {0}, CACalculationMode::linear}});
}

TEST(SegmentTest, LastSegmentWidenedToTheEnd) {
    const auto context = test::makeContext(test::makeAnimation(0, 30, 30));
    // The last keyframe is a hold with nothing after it. Its segment starts at 20/30 of a second
    // and is stretched to frame 30, giving it 1/3 of a second in which to show its value.
    expectSegments(
        groupAnimation(keyframesAt({{0, false}, {10, false}, {20, true}}), context),
        {{0, 2.0 / 3, {0, 0.5, 1}, CACalculationMode::linear}, {2.0 / 3, 1.0 / 3, {0}, CACalculationMode::discrete}});
}

TEST(SegmentTest, KeyframesOutsideTheDocumentKeepTheirTimes) {
    const auto context = test::makeContext(test::makeAnimation(0, 30, 30));
    // Widening only ever extends a segment. The first one starts at -15/30 = -0.5 although the
    // document starts at 0, and the last one runs on to frame 45 although the document ends at 30;
    // clipping either would shift the key times inside it.
    expectSegments(groupAnimation(keyframesAt({{-15, true}, {15, false}, {45, false}}), context),
                   {{-0.5, 1, {0, 1}, CACalculationMode::discrete}, {0.5, 1, {0, 1}, CACalculationMode::linear}});
}

TEST(SegmentTest, RemappedTimesIncludeTheDocumentBounds) {
    const auto context = test::makeContext(test::makeAnimation(0, 30, 30)).withSimpleTimeRemapping([](CGFloat frame) {
        return frame + 15;
    });
    // Remapped: the keyframes at 15 and 30, the document's start frame at 15 and its end at 45.
    expectSegments(groupAnimation(keyframesAt({{0, true}, {15, false}}), context),
                   {{0.5, 0.5, {0, 1}, CACalculationMode::discrete}, {1, 0.5, {0}, CACalculationMode::linear}});
}

// A segment whose keyframes lie at one time, after widening, has no duration: its key times are 0
// rather than 0 / 0.
TEST(SegmentTest, AZeroDurationSegmentHasKeyTimeZero) {
    const auto context = test::makeContext(test::makeAnimation(0, 30, 30));
    // The hold at frame 40 forms a segment of its own. The document's end at 30 lies before it, so
    // widening leaves both ends of that segment at 40.
    const auto animation = groupAnimation(keyframesAt({{10, false}, {40, true}}), context);
    const auto group = std::dynamic_pointer_cast<CAAnimationGroup>(animation);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->animations.size(), 2u);
    const auto last = std::dynamic_pointer_cast<CAKeyframeAnimation>(group->animations[1]);
    ASSERT_TRUE(last);
    ASSERT_FALSE(last->keyTimes.empty());
    EXPECT_EQ(last->duration, 0);
    for (double keyTime : last->keyTimes) EXPECT_FALSE(std::isnan(keyTime));
    EXPECT_EQ(last->keyTimes.front(), 0);
}

TEST(SegmentTest, EveryConversionReportsComplexRemappingInTrackMode) {
    const auto context = test::makeContext(test::makeAnimation(0, 60, 30))
                             .addingKeypathComponent("L")
                             .withComplexTimeRemapping(true, [](CGFloat frame) { return frame; });
    const auto keyframes = keyframesAt({{10, false}, {20, false}, {30, true}, {45, false}});
    const auto segments = calculationModeSegments(std::span<const Keyframe<V1>>(keyframes));
    ASSERT_GE(segments.size(), 2u);
    segmentAnimation<V1, CGFloat>("shadowRadius", {segments[0], segments[1]}, 0, scalar, context);
    // Conversions are not merged: each remapped time adds its own issue, even when the same frame
    // was converted before. The total follows the number of conversions the segment code makes, so
    // a change there changes this figure.
    EXPECT_EQ(context.compatibilityTracker->issues().size(), 6u);

    auto aborting = test::makeContext(test::makeAnimation(0, 60, 30), Mode::abort)
                        .addingKeypathComponent("L")
                        .withComplexTimeRemapping(true, [](CGFloat frame) { return frame; });
    // In abort mode the first report throws instead of being collected. The extra parentheses keep
    // the macro from splitting its argument at the comma between the template arguments.
    EXPECT_THROW((segmentAnimations<V1, CGFloat>("shadowRadius", segments, scalar, aborting)),
                 CompatibilityTracker::Error);
}

TEST(KeyframeGroupAnimationTest, ChoosesNoneAConstantOneAnimationOrAGroup) {
    const auto context = test::makeContext(test::makeAnimation(0, 30, 30));
    EXPECT_FALSE(groupAnimation({}, context));
    // Keyframes that share one mode, all linear here and all held below, need no group and come
    // back as a single keyframe animation.
    EXPECT_TRUE(std::dynamic_pointer_cast<CAKeyframeAnimation>(
        groupAnimation(keyframesAt({{0, false}, {10, false}}), context)));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<CAKeyframeAnimation>(groupAnimation(keyframesAt({{0, true}, {10, true}}), context)));
    // Only a change of mode produces a group. Its second segment starts at frame 10 and is widened
    // to 30, so frame 20 lies at (20 - 10) / (30 - 10) = 0.5.
    expectSegments(
        groupAnimation(keyframesAt({{0, true}, {10, false}, {20, false}}), context),
        {{0, 1.0 / 3, {0, 1}, CACalculationMode::discrete}, {1.0 / 3, 2.0 / 3, {0, 0.5}, CACalculationMode::linear}});
}

TEST(KeyframeGroupAnimationTest, ConstantValues) {
    const auto context = test::makeContext(test::makeAnimation(0, 30, 30));
    const auto opacity = LayerProperty<CGFloat>::opacity();
    // Runs a group that has one fixed value. The result is null when no animation is needed, and
    // in that case the layer itself may have been written to, so the checks below depend on their
    // order.
    const auto constant = [&](CALayer& layer, const auto& property, double value, const auto& mapping) {
        return keyframeGroupAnimation<V1, CGFloat>(layer, property, KeyframeGroup<V1>(V1(value)), mapping, context);
    };

    // The default adds nothing and writes nothing.
    auto fresh = CALayer::make();
    EXPECT_FALSE(constant(*fresh, opacity, 100, percent));
    EXPECT_FALSE(constant(*fresh, LayerProperty<CGFloat>::scaleX(), 1, scalar));
    EXPECT_EQ(fresh->opacity(), 1);

    // A layer still at its default takes the value directly.
    EXPECT_FALSE(constant(*fresh, opacity, 50, percent));
    // 0.5 is exact in single precision, which allows an equality check here.
    EXPECT_EQ(fresh->opacity(), 0.5f);

    // A layer that already shows another value gets a basic animation.
    auto shown = CALayer::make();
    shown->setOpacity(0.7f);
    const auto animation = std::dynamic_pointer_cast<CABasicAnimation>(constant(*shown, opacity, 50, percent));
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->keyPath, "opacity");
    // Both ends carry the same value, so the animation shows 0.5 throughout while the layer's own
    // opacity stays as it was.
    EXPECT_EQ(animation->fromValue, CAValue(0.5));
    EXPECT_EQ(animation->toValue, CAValue(0.5));
    EXPECT_EQ(shown->opacity(), 0.7f);

    // The anchor point has no default: always an animation.
    const std::vector<Keyframe<TaveloVector3D>> anchor = {Keyframe<TaveloVector3D>(TaveloVector3D(0, 0, 0))};
    // Even on a layer that has not had its anchor point set, a constant can't be written directly,
    // because there is no default to compare the current value with.
    EXPECT_TRUE((keyframeGroupAnimation<TaveloVector3D, CGPoint>(
        *fresh, LayerProperty<CGPoint>::anchorPoint(), KeyframeGroup<TaveloVector3D>(anchor),
        [](const TaveloVector3D& v) { return v.pointValue(); }, context)));

    // An absent path is the default: the first path is written, a second one animated.
    BezierPath path;
    path.addVertex(CurveVertex(CGPoint{0, 0}, CGPoint{0, 0}, CGPoint{0, 0}));
    const auto shape = CAShapeLayer::make();
    const auto pathValue = [](const BezierPath& p) { return cgPath(p, 1); };
    EXPECT_FALSE((keyframeGroupAnimation<BezierPath, CGPathRef>(*shape, LayerProperty<CGPathRef>::path(),
                                                                KeyframeGroup<BezierPath>(path), pathValue, context)));
    EXPECT_TRUE(shape->path());
    // The same call as above now gives an animation, because the first call left a path on the
    // layer and it is no longer at its default.
    EXPECT_TRUE((keyframeGroupAnimation<BezierPath, CGPathRef>(*shape, LayerProperty<CGPathRef>::path(),
                                                               KeyframeGroup<BezierPath>(path), pathValue, context)));
}

TEST(KeyframeGroupAnimationTest, TheExpressionWarningIsLoggedOncePerRoot) {
    test::InfoCapture capture;
    auto context = test::makeContext(test::makeAnimation(0, 30, 30)).addingKeypathComponent("Layer");
    context.logger = capture.logger;
    const auto layer = CALayer::make();
    const auto withExpression = [](std::vector<Keyframe<V1>> keyframes) {
        return KeyframeGroup<V1>(std::move(keyframes), "time * 2");
    };
    // With no keyframes there is no animation to warn about, so the expression is passed over and
    // the flag stays clear. Setting it here would swallow the warning for the first property that
    // does have keyframes.
    keyframeGroupAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::opacity(), withExpression({}), percent,
                                        context);
    EXPECT_TRUE(capture.infos.empty());
    EXPECT_FALSE(context.loggingState->hasLoggedAfterEffectsExpressionsWarning);

    keyframeGroupAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::opacity(), withExpression({keyframe(50, 0)}),
                                        percent, context);
    // This group has an expression too, but the shared logging state is already marked. The only
    // message is the one naming `opacity`, from the call before.
    keyframeGroupAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::shadowRadius(),
                                        withExpression(keyframesAt({{0, false}, {10, false}})), scalar, context);
    EXPECT_EQ(capture.infos, std::vector<std::string>{
                                 "`opacity` animation for \"Layer\" includes an After Effects expression, which is "
                                 "not supported by tavelo-ios (expressions are only supported by tavelo-web). "
                                 "This animation may not play correctly."});
    EXPECT_TRUE(capture.warnings.empty());
    // The single keyframe still took effect.
    EXPECT_EQ(layer->opacity(), 0.5f);

    // Copying a context copies the pointer to its logging state, so the copy would stay silent as
    // well. A new state stands for another root, while the logger is still the shared one and
    // collects the second message.
    auto otherRoot = context;
    otherRoot.loggingState = std::make_shared<LoggingState>();
    keyframeGroupAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::shadowRadius(),
                                        withExpression(keyframesAt({{0, false}, {10, false}})), scalar, otherRoot);
    EXPECT_EQ(capture.infos.size(), 2u);
}

TEST(ResamplingTest, OneKeyframePerFrameOfTheDocument) {
    const KeyframeGroup<V1> group(keyframesAt({{0, false}, {4, true}, {6, false}}));
    struct Case {
        double start, end;
        std::vector<CGFloat> times;
    };
    // Sampling starts at the document's start frame, whole or not, moves one frame at a time and
    // leaves out the end frame: 0.5 to 3 gives 0.5, 1.5 and 2.5. An empty or reversed range gives
    // no keyframes.
    for (const Case& c : {Case{0, 3, {0, 1, 2}}, Case{0.5, 3, {0.5, 1.5, 2.5}}, Case{3, 3, {}}, Case{3, 1, {}}}) {
        const auto context = test::makeContext(test::makeAnimation(c.start, c.end, 30));
        const auto keyframes = resampledThroughTimeRemapping(group, context);
        std::vector<CGFloat> times;
        for (const auto& k : keyframes) {
            times.push_back(k.time);
            EXPECT_FALSE(k.isHold || k.hasTangents());
            // All the sampled frames lie before the hold at 4, on the linear span where the value
            // equals the time.
            EXPECT_EQ(k.value.value, k.time);
        }
        EXPECT_EQ(times, c.times) << c.start << "-" << c.end;
    }

    // Through the remapping, with the group's holds stepping at whole frames.
    auto remapped = test::makeContext(test::makeAnimation(0, 8, 30)).withComplexTimeRemapping(true, [](CGFloat frame) {
        return frame - 1;
    });
    std::vector<double> values;
    for (const auto& k : resampledThroughTimeRemapping(group, remapped)) values.push_back(k.value.value);
    // Frame 0 maps to -1 and takes the first keyframe's value, 0. Frames 1 to 5 map to 0 to 4.
    // Frame 6 maps to 5, inside the hold that began at 4, so it repeats 4, and frame 7 maps to 6,
    // where the next keyframe takes over.
    EXPECT_EQ(values, (std::vector<double>{0, 0, 1, 2, 3, 4, 4, 6}));
}

// A range of a billion frames would make a billion keyframes per property: the count is capped,
// the range sampled more coarsely, and the engine told.
TEST(ResamplingTest, TheKeyframeCountIsBounded) {
    const KeyframeGroup<V1> group(keyframesAt({{0, false}, {1e9, false}}));
    auto tracked = test::makeContext(test::makeAnimation(0, 1e9, 30)).addingKeypathComponent("L");
    const auto keyframes = resampledThroughTimeRemapping(group, tracked);
    ASSERT_EQ(keyframes.size(), kMaxResampledKeyframes);
    EXPECT_EQ(keyframes.front().time, 0);
    // The end stays excluded under the cap. With n evenly spaced samples the last lies at 1e9 * (1
    // - 1/n), so the lower bound below also shows that the samples reach across the whole range
    // rather than stopping after the first n frames.
    EXPECT_LT(keyframes.back().time, 1e9);
    EXPECT_GT(keyframes.back().time, 1e9 * 0.999);
    ASSERT_EQ(tracked.compatibilityTracker->issues().size(), 1u);
    EXPECT_EQ(tracked.compatibilityTracker->issues()[0].message, CompatibilityMessage::tooManyResampledFrames(1e9));

    // A range of exactly the permitted number of frames is still sampled once per frame and
    // reports nothing; the cap applies only above it.
    const auto atLimit = test::makeContext(test::makeAnimation(0, double(kMaxResampledKeyframes), 30));
    EXPECT_EQ(resampledThroughTimeRemapping(group, atLimit).size(), kMaxResampledKeyframes);
    EXPECT_TRUE(atLimit.compatibilityTracker->issues().empty());

    const auto aborting = test::makeContext(test::makeAnimation(0, 1e9, 30), Mode::abort).addingKeypathComponent("L");
    EXPECT_THROW(resampledThroughTimeRemapping(group, aborting), CompatibilityTracker::Error);

    // The length of this range, 2e308, is beyond the largest double (about 1.8e308) and becomes
    // infinite. The count has to be bounded while it is still floating point, since converting
    // infinity to an integer is undefined.
    const auto huge = test::makeContext(test::makeAnimation(-1e308, 1e308, 30));
    EXPECT_LE(resampledThroughTimeRemapping(group, huge).size(), kMaxResampledKeyframes);
}

TEST(ResamplingTest, ComplexRemappingBuildsFromResampledKeyframes) {
    const auto context = test::makeContext(test::makeAnimation(0, 60, 30))
                             .addingKeypathComponent("L")
                             .withComplexTimeRemapping(true, [](CGFloat frame) { return frame; });
    const auto animation =
        std::dynamic_pointer_cast<CAKeyframeAnimation>(groupAnimation(keyframesAt({{0, false}, {60, false}}), context));
    ASSERT_TRUE(animation);
    // Frames 0 to 59, then the last value held to key time 1.
    EXPECT_EQ(animation->values.size(), 61u);
    // Key times on this route pass through single precision, so the expected value is rounded the
    // same way. Comparing with the plain double 59.0 / 60 would fail.
    EXPECT_EQ(animation->keyTimes[59], static_cast<double>(static_cast<float>(59.0 / 60)));
    // Resampling evaluates the remapping without reporting it, unlike the segment conversions, so
    // a complex remapping is no compatibility issue here.
    EXPECT_TRUE(context.compatibilityTracker->issues().empty());

    // One keyframe is a constant, not resampled.
    const auto constant = CALayer::make();
    // Moves the layer off its default so that the constant 5 needs an animation. On a fresh layer
    // it would be written directly and the result would be null.
    constant->setShadowRadius(7);
    EXPECT_TRUE(std::dynamic_pointer_cast<CABasicAnimation>(groupAnimation({keyframe(5, 0)}, context, constant)));

    // Nothing to resample gives nothing.
    const auto empty =
        test::makeContext(test::makeAnimation(10, 10, 30)).withComplexTimeRemapping(true, [](CGFloat frame) {
            return frame;
        });
    EXPECT_FALSE(groupAnimation(keyframesAt({{0, false}, {60, false}}), empty));
}

TEST(AddAnimationTest, AddsTheWrappedAnimationUnderTheKeyPath) {
    const auto context = test::makeContext(test::makeAnimation(0, 30, 30));
    const auto layer = CALayer::make();
    addAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::shadowRadius(),
                              KeyframeGroup<V1>(keyframesAt({{0, true}, {10, false}, {20, false}})), scalar, context);
    const auto wrapper = std::dynamic_pointer_cast<CAAnimationGroup>(layer->animation("shadowRadius"));
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->fillMode, CAFillMode::both);
    ASSERT_EQ(wrapper->animations.size(), 1u);
    // The segments' group, timed over the document by the wrapper.
    const auto segments = std::dynamic_pointer_cast<CAAnimationGroup>(wrapper->animations[0]);
    ASSERT_TRUE(segments);
    // 30 frames at 30 per second. The builder leaves the segments' group with duration 0, so
    // without this step its members would have no time in which to play.
    EXPECT_DOUBLE_EQ(segments->duration, 1);
    EXPECT_EQ(segments->animations.size(), 2u);

    // Nothing to add.
    addAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::shadowOpacity(),
                              KeyframeGroup<V1>(std::vector<Keyframe<V1>>{}), percent, context);
    EXPECT_FALSE(layer->animation("shadowOpacity"));
}

TEST(ValueProviderAnimationTest, AProviderReplacesTheDocumentKeyframes) {
    auto context = test::makeContext(test::makeAnimation(0, 30, 30))
                       .addingKeypathComponent("Layer")
                       .addingKeypathComponent("Transform");
    // The pattern matches the opacity property under Layer and Transform, whatever comes before
    // its last component.
    context.valueProviderStore->setValueProvider(std::make_shared<FloatValueProvider>(CGFloat(40)), "**.Opacity");
    const auto layer = CALayer::make();
    addAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::opacity(), KeyframeGroup<V1>(std::vector<Keyframe<V1>>{}),
                              percent, context);
    const auto wrapper = std::dynamic_pointer_cast<CAAnimationGroup>(layer->animation("opacity"));
    ASSERT_TRUE(wrapper);
    const auto basic = std::dynamic_pointer_cast<CABasicAnimation>(wrapper->animations.at(0));
    ASSERT_TRUE(basic);
    // The provider's 40 becomes 0.4. The layer is still at its default opacity, yet the constant
    // is animated rather than written, unlike a constant from the document.
    EXPECT_EQ(basic->fromValue, CAValue(0.4));
    EXPECT_EQ(basic->toValue, CAValue(0.4));

    // A property that no provider can reach keeps its keyframes.
    addAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::shadowRadius(),
                              KeyframeGroup<V1>(keyframesAt({{0, false}, {10, false}})), scalar, context);
    EXPECT_TRUE(std::dynamic_pointer_cast<CAKeyframeAnimation>(
        std::dynamic_pointer_cast<CAAnimationGroup>(layer->animation("shadowRadius"))->animations.at(0)));
}

TEST(ValueProviderAnimationTest, ProviderKeyframesMakeAKeyframeAnimation) {
    auto context = test::makeContext(test::makeAnimation(0, 30, 30)).addingKeypathComponent("Layer");
    context.valueProviderStore->setValueProvider(
        std::make_shared<test::KeyframesProvider>(std::vector<Keyframe<V1>>{keyframe(0, 0), keyframe(90, 15)}),
        "Layer.Rotation");
    // No mapping is passed, so the conversion from the provider's value to the layer's comes from
    // the property itself. Here it turns 90 degrees into pi / 2 radians.
    const auto animation = valueProviderAnimation(LayerProperty<CGFloat>::rotationZ(), context);
    const auto keyframes = std::dynamic_pointer_cast<CAKeyframeAnimation>(animation);
    ASSERT_TRUE(keyframes);
    EXPECT_EQ(keyframes->keyPath, "transform.rotation.z");
    // Frame 15 of 30 is key time 0.5. Completion then adds key time 1, which is why there are
    // three values for two keyframes.
    EXPECT_EQ(keyframes->keyTimes, (std::vector<double>{0, 0.5, 1}));
    ASSERT_EQ(keyframes->values.size(), 3u);
    EXPECT_DOUBLE_EQ(*keyframes->values[1].number(), 1.5707963267948966);
}

TEST(ValueProviderAnimationTest, AClosureProviderLeavesTheDocumentAnimationInTrackMode) {
    auto context = test::makeContext(test::makeAnimation(0, 30, 30)).addingKeypathComponent("Layer");
    // A closure has no fixed keyframes to build from. Track mode records one issue, and the
    // document's own keyframes are used in place of the provider.
    context.valueProviderStore->setValueProvider(std::make_shared<FloatValueProvider>([](CGFloat) { return 1.0; }),
                                                 "**.Stroke Width");
    const auto layer = CAShapeLayer::make();
    addAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::lineWidth(),
                              KeyframeGroup<V1>(keyframesAt({{0, false}, {10, false}})), scalar, context);
    EXPECT_TRUE(std::dynamic_pointer_cast<CAKeyframeAnimation>(
        std::dynamic_pointer_cast<CAAnimationGroup>(layer->animation("lineWidth"))->animations.at(0)));
    ASSERT_EQ(context.compatibilityTracker->issues().size(), 1u);
    // The message must stay on one line.
    EXPECT_EQ(context.compatibilityTracker->issues()[0].message.find('\n'), std::string::npos);
}

} // namespace
} // namespace tavelo
