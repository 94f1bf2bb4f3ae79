/*
 * Checks the animations that addVisibilityAnimation and addDropShadowAnimations put on a layer.
 * Each test builds a context, which also sets the media clock, lets the function under test change
 * the layer, and then inspects the result in one of two ways. Either it unwraps the animation
 * stored under a key and compares its key times or values, or it asks the layer for its
 * presentation at a given media time and compares what would be shown. Constant shadow values may
 * also be written straight to the layer, so those tests read its own properties too.
 */
#include "tavelo/coreanimation/layers/DropShadowAnimations.hpp"
#include "tavelo/coreanimation/layers/VisibilityAnimation.hpp"

#include "AnimationFixtures.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/model/ModelTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tavelo {
namespace {

// Media time at which frame 0 is shown. At 30 frames per second, frame f is shown at 100 + f / 30,
// so frame 12 falls at 100.4.
constexpr double kMediaStart = 100;

// Sets the clock as a side effect, so the context has to be made before the animations are added:
// the presentation times used by the tests count from kMediaStart. A speed of 0 gives a paused
// context.
LayerAnimationContext context(double start, double end, float speed = 1) {
    MediaClock::set(kMediaStart);
    return test::makeContext(test::makeAnimation(start, end, 30), CompatibilityTracker::Mode::track, speed)
        .addingKeypathComponent("Layer");
}

// Animations are stored wrapped in a group, so the keyframe animation is the group's first member.
// Gives null when the key is absent or holds another type, which the callers assert on.
std::shared_ptr<CAKeyframeAnimation> hiddenAnimation(const CALayer& layer) {
    const auto wrapper = std::dynamic_pointer_cast<CAAnimationGroup>(layer.animation("hidden"));
    return wrapper ? std::dynamic_pointer_cast<CAKeyframeAnimation>(wrapper->animations.at(0)) : nullptr;
}

TEST(VisibilityAnimationTest, KeyTimesOfTheInAndOutFrames) {
    struct Case {
        double in, out;
        float speed;
        std::vector<double> keyTimes;
    };
    // Key times are progress through frames 0 to 100, clamped to that range: 10 and 50 become 0.1
    // and 0.5, -20 becomes 0, and 150 becomes 1. When paused, the length counts as 101 frames, so
    // 10 becomes 10 / 101.
    const Case cases[] = {
        {10, 50, 1, {0, 0.1, 0.5, 1}},
        {-20, 50, 1, {0, 0, 0.5, 1}},
        {10, 150, 1, {0, 0.1, 1, 1}},
        // Paused, the end frame's progress stays below 1: the out frame at the end is 1 itself.
        {10, 100, 0, {0, 10.0 / 101, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto layer = CALayer::make();
        addVisibilityAnimation(*layer, c.in, c.out, context(0, 100, c.speed));
        const auto animation = hiddenAnimation(*layer);
        ASSERT_TRUE(animation);
        EXPECT_EQ(animation->calculationMode, CACalculationMode::discrete);
        EXPECT_EQ(animation->values, (CAValueArray{CAValue(true), CAValue(false), CAValue(true)}));
        // In discrete mode a value holds from its key time until the next, so the three values
        // hidden, shown, hidden need four key times, the last one closing the final interval.
        ASSERT_EQ(animation->keyTimes.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(animation->keyTimes[i], c.keyTimes[i]) << c.in << " " << i;
    }
}

// The in frame is the first one shown and the out frame is the first one hidden again, so the
// visible range 12 to 45 excludes 45 itself.
TEST(VisibilityAnimationTest, SwitchesExactlyAtTheInAndOutFrames) {
    const auto layer = CALayer::make();
    addVisibilityAnimation(*layer, 12, 45, context(0, 60));
    const auto hiddenAt = [&](double frame) { return layer->presentation(kMediaStart + frame / 30)->isHidden(); };
    EXPECT_TRUE(hiddenAt(0));
    EXPECT_TRUE(hiddenAt(11.99));
    EXPECT_FALSE(hiddenAt(12));
    EXPECT_FALSE(hiddenAt(44.99));
    EXPECT_TRUE(hiddenAt(45));
    EXPECT_TRUE(hiddenAt(59.9));
}

// Under complex time remapping the hidden keyframe before the in frame lies strictly before it,
// also for in frames at or before 0, so that the keyframes stay in order.
TEST(VisibilityAnimationTest, UnderComplexTimeRemapping) {
    // Played forwards and backwards by the remapping, through local frames before 0.
    for (const bool reversed : {false, true}) {
        for (double in : {-10.0, 0.0, 10.0}) {
            SCOPED_TRACE(std::to_string(in) + (reversed ? " reversed" : ""));
            // Over frames 0 to 59 both mappings cover the local frames -20 to 39, one upwards and
            // one downwards. With an in frame of 10, the layer appears at frame 30 when played
            // forwards and is last shown in frame 29 when reversed.
            const auto local = [reversed](CGFloat frame) { return reversed ? 39 - frame : frame - 20; };
            const auto remapped = context(0, 60).withComplexTimeRemapping(true, local);
            const auto layer = CALayer::make();
            addVisibilityAnimation(*layer, in, 40, remapped);
            // Visibility has to work under complex remapping without being reported as
            // unsupported.
            EXPECT_TRUE(remapped.compatibilityTracker->issues().empty());
            const auto hiddenAt = [&](double frame) {
                return layer->presentation(kMediaStart + frame / 30)->isHidden();
            };
            for (double frame = 0; frame < 60; frame += 1) {
                const bool visible = local(frame) >= in && local(frame) < 40;
                // Sampling just after each whole frame avoids rounding at the switch. The expected
                // state is that of the whole frame, which has to hold until the next one, even
                // when the reversed local time has already slipped below the in frame.
                EXPECT_EQ(hiddenAt(frame + 0.01), !visible) << frame;
            }
        }
    }
}

// Gives the animation inside the wrapping group, or null when nothing is stored under the key.
std::shared_ptr<CAAnimation> member(const CALayer& layer, std::string_view key) {
    const auto wrapper = std::dynamic_pointer_cast<CAAnimationGroup>(layer.animation(key));
    return wrapper ? wrapper->animations.at(0) : nullptr;
}

// A constant is animated as a basic animation whose toValue is that constant. An empty value
// stands for a missing animation or one of another kind, so comparing it with an expected value
// fails the test.
CAValue constantOf(const CALayer& layer, std::string_view key) {
    const auto basic = std::dynamic_pointer_cast<CABasicAnimation>(member(layer, key));
    return basic ? basic->toValue : CAValue();
}

// The effect's parameters are found by name and rescaled on the way to the model: opacity 255
// becomes 100 percent, softness 10 becomes a radius of 2, and direction 180 becomes an angle of
// 90.
TEST(DropShadowTest, FromAnEffect) {
    const auto effect = testing::decode<DropShadowEffect>(
        testing::Via::dictionary, "{'ty':25,'nm':'Drop Shadow','ef':[{'ty':2,'nm':'Shadow Color','v':{'k':[1,0,0,1]}},"
                                  "{'ty':0,'nm':'Opacity','v':{'k':255}},{'ty':1,'nm':'Direction','v':{'k':180}},"
                                  "{'ty':0,'nm':'Distance','v':{'k':5}},{'ty':0,'nm':'Softness','v':{'k':10}}]}");
    const DropShadowModel& shadow = *effect;
    ASSERT_TRUE(shadow.shadowOpacity() && shadow.shadowRadius() && shadow.shadowColor() && shadow.shadowAngle() &&
                shadow.shadowDistance());
    ASSERT_FALSE(shadow.shadowOpacity()->keyframes().empty());
    ASSERT_FALSE(shadow.shadowRadius()->keyframes().empty());
    ASSERT_FALSE(shadow.shadowAngle()->keyframes().empty());
    EXPECT_EQ(shadow.shadowOpacity()->keyframes()[0].value.value, 100);
    EXPECT_EQ(shadow.shadowRadius()->keyframes()[0].value.value, 2);
    EXPECT_EQ(shadow.shadowAngle()->keyframes()[0].value.value, 90);

    const auto layer = CALayer::make();
    // These values differ from the layer defaults, which forces animations to be added; on an
    // untouched property the constant would be written to the layer itself.
    layer->setShadowOpacity(0.25f);
    layer->setShadowRadius(9);
    layer->setShadowOffset({1, 1});
    addDropShadowAnimations(*layer, shadow, context(0, 60));
    EXPECT_EQ(constantOf(*layer, "shadowOpacity"), CAValue(1.0));
    EXPECT_EQ(constantOf(*layer, "shadowRadius"), CAValue(2.0));
    // The offset is the distance along the angle: 5 * cos(90) and 5 * sin(90) degrees give (0, 5).
    // The cosine is not exactly 0 in floating point, hence the tolerance.
    const CGSize offset = *constantOf(*layer, "shadowOffset").get<CGSize>();
    EXPECT_NEAR(offset.width, 0, 1e-12);
    EXPECT_NEAR(offset.height, 5, 1e-12);
    // A fresh layer's shadow colour is the default: the red is written in directly.
    const CGColorRef color = layer->shadowColor();
    ASSERT_TRUE(color);
    EXPECT_EQ(color->components(), (std::vector<CGFloat>{1, 0, 0, 1}));
}

// An "Opacity" that is a colour is no opacity; a distance without an angle is no offset.
TEST(DropShadowTest, MissingParametersLeaveTheirProperties) {
    const auto effect = testing::decode<DropShadowEffect>(
        testing::Via::dictionary,
        "{'ty':25,'ef':[{'ty':2,'nm':'Opacity','v':{'k':[1,0,0,1]}},{'ty':0,'nm':'Distance','v':{'k':5}}]}");
    const DropShadowModel& shadow = *effect;
    EXPECT_FALSE(shadow.shadowOpacity());
    EXPECT_FALSE(shadow.shadowAngle());
    const auto layer = CALayer::make();
    addDropShadowAnimations(*layer, shadow, context(0, 60));
    EXPECT_TRUE(layer->animationKeys().empty());
    // With no parameters to apply, the layer keeps its default shadow offset of (0, -3) and
    // opacity of 0.
    EXPECT_EQ(layer->shadowOffset(), (CGSize{0, -3}));
    EXPECT_EQ(layer->shadowOpacity(), 0);
}

// A style is scaled differently from an effect: opacity is already in percent, the radius is half
// the size, so 6 gives 3, and the angle is used without a shift, so angle 0 and distance 4 give
// (4, 0).
TEST(DropShadowTest, FromAStyle) {
    const auto style = testing::decode<DropShadowStyle>(
        testing::Via::dictionary, "{'ty':1,'o':{'k':50},'c':{'k':[0,0,1,1]},'a':{'k':0},'s':{'k':6},'d':{'k':4}}");
    const DropShadowModel& shadow = *style;
    ASSERT_TRUE(shadow.shadowRadius());
    ASSERT_FALSE(shadow.shadowRadius()->keyframes().empty());
    EXPECT_EQ(shadow.shadowRadius()->keyframes()[0].value.value, 3);
    const auto layer = CALayer::make();
    // Moves the offset off its default so that it is animated and can be read from toValue; the
    // opacity is left at its default and is therefore written directly.
    layer->setShadowOffset({1, 1});
    addDropShadowAnimations(*layer, shadow, context(0, 60));
    // Radius 3 is the default: nothing to do.
    EXPECT_FALSE(layer->animation("shadowRadius"));
    EXPECT_EQ(layer->shadowRadius(), 3);
    EXPECT_EQ(constantOf(*layer, "shadowOffset"), CAValue(CGSize{4, 0}));
    EXPECT_EQ(layer->shadowOpacity(), 0.5f);
}

// The softness keyframes span only frames 10 to 50, unlike the others, so the radius has to hold 0
// before them and 8 after them. At frame 30 it is halfway, at 4.
TEST(DropShadowTest, AnimatedShadowsFollowTheirKeyframes) {
    const auto effect = testing::decode<DropShadowEffect>(
        testing::Via::dictionary,
        "{'ty':25,'ef':["
        "{'ty':2,'nm':'Shadow Color','v':{'k':[{'t':0,'s':[1,0,0,1]},{'t':60,'s':[0,0,1,1]}]}},"
        "{'ty':0,'nm':'Opacity','v':{'k':[{'t':0,'s':[0]},{'t':60,'s':[255]}]}},"
        "{'ty':1,'nm':'Direction','v':{'k':[{'t':0,'s':[90]},{'t':60,'s':[180]}]}},"
        "{'ty':0,'nm':'Distance','v':{'k':[{'t':0,'s':[10]},{'t':60,'s':[20]}]}},"
        "{'ty':0,'nm':'Softness','v':{'k':[{'t':10,'s':[0]},{'t':50,'s':[40]}]}}]}");
    const auto layer = CALayer::make();
    addDropShadowAnimations(*layer, *effect, context(0, 60));
    for (double frame = 0; frame <= 60; frame += 1.3) {
        const auto presented = layer->presentation(kMediaStart + frame / 30);
        const double u = frame / 60;
        EXPECT_NEAR(presented->shadowOpacity(), u, 1e-5) << frame;
        EXPECT_NEAR(presented->shadowRadius(), std::clamp((frame - 10) / 40, 0.0, 1.0) * 8, 1e-4) << frame;
        const auto& color = presented->shadowColor()->components();
        EXPECT_NEAR(color[0], 1 - u, 1.0 / 255) << frame;
        EXPECT_NEAR(color[2], u, 1.0 / 255) << frame;
        // The angle turns, so the offset is sampled every 0.1 frame although both groups share
        // their timing: it follows the arc from (10, 0) to (0, 20) (directions 90 and 180 are
        // the angles 0 and 90), not the chord, to within the 0.1 frame a sample holds.
        const CGSize offset = presented->shadowOffset();
        // Halfway, at frame 30, the distance is 15 and the angle 45 degrees, which puts the offset
        // near (10.6, 10.6); the chord would give (5, 10). The offset moves at most about 0.55 per
        // frame, so a sample held for 0.1 frame stays within the tolerance.
        const double radians = u * std::numbers::pi / 2, distance = 10 + 10 * u;
        EXPECT_NEAR(offset.width, distance * std::cos(radians), 0.1) << frame;
        EXPECT_NEAR(offset.height, distance * std::sin(radians), 0.1) << frame;
    }
}

// The offset keeps the groups' own keyframes unless the angle changes: a distance that changes
// alone moves the offset along a straight line, which its two keyframes give exactly.
TEST(DropShadowTest, OnlyATurningAngleSamplesTheOffset) {
    struct Case {
        const char* name;
        const char* direction;
        const char* distance;
        std::size_t keyTimes;
    };
    // With the angle fixed at 90 degrees, the first case runs from (0, 10) to (0, 20) and needs
    // just its two keyframes. In the second the angle makes a full turn, so both ends give the
    // same offset and only samples in between can show the motion; 60 / 0.1 steps and the end make
    // 601.
    const Case cases[] = {
        {"distance alone", "180", "[{'t':0,'s':[10]},{'t':60,'s':[20]}]", 2},
        // Every 0.1 frame of the 60, and the end.
        {"angle", "[{'t':0,'s':[90]},{'t':60,'s':[450]}]", "10", 601},
    };
    for (const Case& c : cases) {
        const auto effect = testing::decode<DropShadowEffect>(
            testing::Via::dictionary, std::string("{'ty':25,'ef':[{'ty':1,'nm':'Direction','v':{'k':") + c.direction +
                                          "}},{'ty':0,'nm':'Distance','v':{'k':" + c.distance + "}}]}");
        const auto layer = CALayer::make();
        addDropShadowAnimations(*layer, *effect, context(0, 60));
        // The cast gives null if the offset was added as a constant, so the assertion below also
        // proves that it is keyframed.
        const auto offset = std::dynamic_pointer_cast<CAKeyframeAnimation>(member(*layer, "shadowOffset"));
        ASSERT_TRUE(offset) << c.name;
        EXPECT_EQ(offset->keyTimes.size(), c.keyTimes) << c.name;
    }
}

} // namespace
} // namespace tavelo
