/*
 * Checks how wrappedForPlayback turns a played frame range into Core Animation timing, first as
 * fields and then as presented values. The wrapped member spans the whole timeline and its speed
 * and time offset pick direction and starting point, while the group around it cuts playback to
 * the range and carries repetition. Later tests add the group to a layer and sample its
 * presentation at chosen media times, so MediaClock must be set before wrapping and adding. Paused
 * cases hang the layer under a root of speed 0, whose time offset then selects the frame.
 */
#include "tavelo/coreanimation/animations/CAAnimation+wrappedForPlayback.hpp"

#include "AnimationFixtures.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CAKeyframeAnimation.hpp"
#include "platform/quartzcore/CALayer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace tavelo {
namespace {

using Mode = CompatibilityTracker::Mode;

// The animation under test is 60 frames at 30 per second, 2 seconds in all. A start greater than
// the end asks for backward playback, and speed 0 for the paused configuration.
LayerAnimationContext playback(double start, double end, float speed = 1) {
    auto context = test::makeContext(test::makeAnimation(0, 60, 30), Mode::track, speed);
    context.startFrame = start;
    context.endFrame = end;
    return context;
}

TEST(PlaybackTimingTest, WrapperTimingTable) {
    struct Case {
        double start, end;
        float speed;
        double duration, memberSpeed, memberOffset, groupDuration;
    };
    // Member time is group time times memberSpeed plus memberOffset. For 45 to 15 the offset is 45
    // / 30 = 1.5, so after the group's 1 second the member stands at 1.5 - 1 = 0.5 seconds, which
    // is frame 15. The member's duration stays 2 for partial ranges, because its key times are
    // fractions of the whole timeline.
    const Case cases[] = {
        {0, 60, 1, 2, 1, 0, 2},
        {60, 0, 1, 2, -1, 2, 2},
        {15, 45, 1, 2, 1, 0.5, 1},
        {45, 15, 1, 2, -1, 1.5, 1},
        {0, 61, 0, 61.0 / 30, 1, 0, 61.0 / 30},
    };
    const auto layer = CALayer::make();
    for (const Case& c : cases) {
        const auto member = CAKeyframeAnimation::make("opacity");
        const auto group = wrappedForPlayback(member, playback(c.start, c.end, c.speed), *layer);
        ASSERT_EQ(group->animations.size(), 1u);
        EXPECT_EQ(group->animations[0], member);
        EXPECT_DOUBLE_EQ(member->duration, c.duration) << c.start << "-" << c.end;
        EXPECT_EQ(member->speed, c.memberSpeed) << c.start << "-" << c.end;
        EXPECT_DOUBLE_EQ(member->timeOffset, c.memberOffset) << c.start << "-" << c.end;
        EXPECT_DOUBLE_EQ(group->duration, c.groupDuration) << c.start << "-" << c.end;
        EXPECT_EQ(group->fillMode, CAFillMode::both);
        EXPECT_FALSE(group->removedOnCompletion);
        // A paused group's begin time follows the layer's current time, which this test does not
        // fix, so only running groups are held to 0.
        if (c.speed != 0) {
            EXPECT_EQ(group->beginTime, 0);
        }
        // The member must not repeat or reverse by itself, or it would do so inside each pass of
        // the group.
        EXPECT_EQ(member->repeatCount, 0);
        EXPECT_FALSE(member->autoreverses);
    }
}

TEST(PlaybackTimingTest, RepetitionAndOffsetGoToTheGroup) {
    auto context = playback(0, 60);
    // Each value that can go to the group differs from the member's expected one, so a setting
    // applied to the wrong object, or to both, is noticed.
    context.timingConfiguration = {true, kCARepeatForever, 1, 0.25};
    const auto member = CAKeyframeAnimation::make("opacity");
    const auto group = wrappedForPlayback(member, context, *CALayer::make());
    EXPECT_TRUE(group->autoreverses);
    // Written as a literal: repeating forever is the largest finite float, not infinity.
    EXPECT_EQ(group->repeatCount, 3.4028235e38f);
    EXPECT_EQ(group->timeOffset, 0.25);
    EXPECT_FALSE(member->autoreverses);
    EXPECT_EQ(member->repeatCount, 0);
    EXPECT_EQ(member->timeOffset, 0);
}

// The paused begin time relies on the smallest positive double surviving subtraction: a build
// that flushed denormals would turn it into 0, which the platform takes for "now".
TEST(PlaybackTimingTest, PausedGroupsBeginJustBeforeTheLayersTime) {
    const double smallest = std::numeric_limits<double>::denorm_min();
    ASSERT_EQ(smallest, 4.9406564584124654e-324);
    ASSERT_NE(0.0 - smallest, 0.0);

    MediaClock::set(100);
    const auto root = CALayer::make();
    // With speed 0 and no offset the root's time stays 0 whatever the clock says, so its
    // sublayer's time is 0 too and the begin time becomes 0 minus the smallest double.
    root->setSpeed(0);
    const auto layer = CALayer::make();
    root->addSublayer(layer);
    const auto group = wrappedForPlayback(CAKeyframeAnimation::make("opacity"), playback(0, 61, 0), *layer);
    EXPECT_EQ(group->beginTime, -smallest);
    // A comparison that treats denormals as zero could accept +0 above, but the sign bit tells the
    // two apart.
    EXPECT_TRUE(std::signbit(group->beginTime));
    layer->add(group, "opacity");
    // Adding must keep the begin time; had it been taken for 0, it would have been replaced by the
    // time of adding.
    EXPECT_EQ(layer->animation("opacity")->beginTime, -smallest);

    // Any other time is left as it is.
    const auto playing = CALayer::make();
    // This layer has no stopped parent, so its time is the clock's 100, a value too large for the
    // smallest double to change by subtraction.
    const auto other = wrappedForPlayback(CAKeyframeAnimation::make("opacity"), playback(0, 61, 0), *playing);
    EXPECT_EQ(other->beginTime, 100);
}

// The whole-timeline animation of a value equal to the frame number, at `frames` frames of 30 per
// second: key time 1 is frame `frames`.
std::shared_ptr<CAKeyframeAnimation> frameNumberAnimation(double frames) {
    auto animation = CAKeyframeAnimation::make("shadowRadius");
    // Two values give a straight line: over the 2 seconds of a 60 frame timeline, 0.5 seconds is
    // progress 0.25 and value 15.
    animation->values = {CAValue(0.0), CAValue(frames)};
    animation->keyTimes = {0, 1};
    return animation;
}

// The time is passed in rather than set on the clock, so the moment at which the animation was
// added stays put while samples are taken.
double presentedFrame(const CALayer& layer, double mediaTime) {
    return *layer.presentation(mediaTime)->value("shadowRadius").number();
}

TEST(PlaybackTimingTest, PresentsTheFrameOfThePlayedRangeForwards) {
    MediaClock::set(10);
    const auto layer = CALayer::make();
    layer->add(wrappedForPlayback(frameNumberAnimation(60), playback(15, 45), *layer), "shadowRadius");
    // Frame 30 is due at 10.5: the group is 0.5 seconds in and the member's offset adds 0.5,
    // giving 1 of 2 seconds. Steps of 2.5 are exact in binary, so the loop does reach 45.
    for (double f = 15; f <= 45; f += 2.5) EXPECT_NEAR(presentedFrame(*layer, 10 + (f - 15) / 30), f, 1e-9);
    // Filled at the end of the range.
    EXPECT_NEAR(presentedFrame(*layer, 20), 45, 1e-9);
}

TEST(PlaybackTimingTest, PresentsTheFrameOfThePlayedRangeBackwards) {
    MediaClock::set(10);
    const auto layer = CALayer::make();
    layer->add(wrappedForPlayback(frameNumberAnimation(60), playback(45, 15), *layer), "shadowRadius");
    // Here frame 30 is also due at 10.5, but by counting down: 1.5 - 0.5 = 1 second.
    for (double f = 45; f >= 15; f -= 2.5) EXPECT_NEAR(presentedFrame(*layer, 10 + (45 - f) / 30), f, 1e-9);
}

TEST(PlaybackTimingTest, PresentsThePausedFrameFromTheRootsTimeOffset) {
    MediaClock::set(10);
    const auto root = CALayer::make();
    root->setSpeed(0);
    const auto layer = CALayer::make();
    root->addSublayer(layer);
    // The paused configuration covers the range and one frame more.
    layer->add(wrappedForPlayback(frameNumberAnimation(61), playback(0, 61, 0), *layer), "shadowRadius");
    // Frame 60 lies at 2 seconds, still inside the duration of 61 / 30, so the last frame is
    // reached before the animation ends.
    for (double f : {0.0, 1.0, 17.5, 59.0, 60.0}) {
        // The offset is the sublayer's whole time. For 17.5 it gives 17.5 / 30 seconds, progress
        // 17.5 / 61 and so the value 17.5.
        root->setTimeOffset(f / 30);
        EXPECT_NEAR(presentedFrame(*layer, 10), f, 1e-9) << f;
        // The same frame 40 seconds later, since a stopped root does not follow media time.
        EXPECT_NEAR(presentedFrame(*layer, 50), f, 1e-9) << f;
    }
}

} // namespace
} // namespace tavelo

namespace tavelo {
namespace {

// A frame rate of 0 or non-finite frames never reach the platform as infinite or NaN timing.
TEST(PlaybackTimingTest, DegenerateDocumentsGiveFiniteTiming) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A rate of 0 makes frame / rate a division by zero, while the other two cases bring NaN or
    // infinity in through the range itself.
    for (const auto& [framerate, start, end] : {std::tuple{0.0, 0.0, 60.0}, std::tuple{30.0, nan, 60.0},
                                                std::tuple{30.0, 0.0, std::numeric_limits<double>::infinity()}}) {
        auto context = test::makeContext(test::makeAnimation(0, 60, framerate));
        context.startFrame = start;
        context.endFrame = end;
        // The configured offset is NaN in each case, so the group's own offset needs replacing
        // even where the rate is usable.
        context.timingConfiguration.timeOffset = nan;
        const auto member = CAKeyframeAnimation::make("opacity");
        const auto group = wrappedForPlayback(member, context, *CALayer::make());
        for (double value : {member->duration, member->timeOffset, group->duration, group->timeOffset}) {
            EXPECT_TRUE(std::isfinite(value)) << framerate << " " << start << " " << end;
        }
    }
}

} // namespace
} // namespace tavelo
