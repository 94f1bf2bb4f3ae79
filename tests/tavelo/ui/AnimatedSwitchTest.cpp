/*
 * Follows an AnimatedSwitch through taps, programmatic changes, new ranges and new animations. A
 * completed touch toggles the state, plays the matching range, gives one haptic impact and sends
 * one value-changed event; other paths leave some of these out, and the tests pin down which.
 * RecordingSwitch collects the applied states and events, while lastPlayed and the view's progress
 * show what the animation was asked to do and where it ended. Progress is checked after playToEnd,
 * because a transition only reaches its final value when the playback completes.
 */
#include "ControlScene.hpp"

#include "platform/foundation/Bundle.hpp"
#include "tavelo/ui/AnimatedSwitch.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tavelo::test {
namespace {

// Hears the states applied from its own creation on, and counts its value-changed events.
class RecordingSwitch : public AnimatedSwitch {
public:
    // Forwards whatever the make functions pass, so the same class can be built with or without a
    // document.
    template <class... Arguments>
    explicit RecordingSwitch(Arguments&&... arguments) : AnimatedSwitch(std::forward<Arguments>(arguments)...) {
        // Registered at construction, so the list begins with the false of a new switch. Later
        // tests count that entry. The lambdas hold a plain this pointer and add no owner, which
        // the test of weak ownership depends on.
        setStateUpdated([this](bool on) { states.push_back(on); });
        addAction(UIControlEvents::valueChanged, [this] { ++valueChanges; });
    }

    std::size_t impacts() const {
        // Needs the generator to be a HapticGenerator, as the result of the cast is used at once.
        return std::dynamic_pointer_cast<HapticGenerator>(hapticGenerator())->impact().impacts();
    }

    std::vector<bool> states;
    int valueChanges = 0;
};

using Scene = ControlScene<RecordingSwitch>;

// The test programs' strings table (beside them, their main bundle) translates both.
constexpr const char* kOnText = "Ein";
constexpr const char* kOffText = "Aus";

TEST(AnimatedSwitch, ANewSwitchIsOffAtZeroAndHasHeardIt) {
    Scene scene(kTwoLayers, Engine::mainThread);
    // The second switch has no animation; its state, texts and defaults must not depend on one.
    for (const auto& made : {scene.control, AnimatedControl::make<RecordingSwitch>()}) {
        EXPECT_FALSE(made->isOn());
        EXPECT_EQ(made->animationView()->currentProgress(), 0);
        EXPECT_EQ(made->accessibilityValue(), kOffText);
        EXPECT_EQ(made->states, std::vector<bool>{false});
        EXPECT_TRUE(made->isAccessibilityElement());
        EXPECT_TRUE(contains(made->accessibilityTraits(), UIAccessibilityTraits::button));
        EXPECT_EQ(made->cancelBehavior(), AnimatedSwitch::CancelBehavior::reverse);
        EXPECT_TRUE(made->animateUpdateWhenChangingAnimation());
        EXPECT_EQ(std::dynamic_pointer_cast<HapticGenerator>(made->hapticGenerator())->impact().style(),
                  UIImpactFeedbackGenerator::FeedbackStyle::light);
    }
    // Ties the expected text to the strings table: "Off" is the key, and its translation is what
    // the switch reported above.
    EXPECT_EQ(Bundle::main()->localizedString("Off", ""), kOffText);
}

// Every completed touch toggles, wherever it ends; a cancelled one does not.
TEST(AnimatedSwitch, ACompletedTouchSwitchesOnWithOneImpactAndOneValueChange) {
    struct Case {
        const char* name;
        std::optional<CGPoint> end;  // none: cancelled
        // The state after the touch. Since each switch starts off, it also tells whether there was
        // a change at all.
        bool on;
    };
    const Case cases[] = {
        {"a tap", Scene::kInside, true},
        {"released outside", Scene::kOutside, true},
        {"cancelled", std::nullopt, false},
    };
    for (const auto& c : cases) {
        Scene scene(kTwoLayers, Engine::mainThread);
        auto& toggle = *scene.control;
        scene.touches.begin(Scene::kInside);
        if (c.end) {
            scene.touches.end(*c.end);
        } else {
            scene.touches.cancel();
        }
        // One number drives the expected impacts, events and extra states, because a toggle causes
        // exactly one of each.
        const int changes = c.on ? 1 : 0;
        EXPECT_EQ(toggle.isOn(), c.on) << c.name;
        EXPECT_EQ(toggle.accessibilityValue(), c.on ? kOnText : kOffText) << c.name;
        EXPECT_EQ(toggle.impacts(), static_cast<std::size_t>(changes)) << c.name;
        EXPECT_EQ(toggle.valueChanges, changes) << c.name;
        // The initial false is counted, so a completed touch leaves two entries and a cancelled
        // one leaves one.
        EXPECT_EQ(toggle.states.size(), static_cast<std::size_t>(1 + changes)) << c.name;
        EXPECT_EQ(lastPlayed(scene.view()), c.on ? std::optional(PlayedRange{0, 1}) : std::nullopt) << c.name;
        // Also succeeds when nothing is playing, as after a cancelled touch, where the progress
        // stays at 0.
        ASSERT_TRUE(scene.playToEnd()) << c.name;
        EXPECT_DOUBLE_EQ(scene.view().currentProgress(), c.on ? 1 : 0) << c.name;
    }
}

TEST(AnimatedSwitch, ASecondTapDuringTheTransitionPlaysItBack) {
    Scene scene(kTwoLayers, Engine::mainThread);
    auto& toggle = *scene.control;
    scene.touches.tap(Scene::kInside);
    scene.driver.advance(20);
    const CGFloat midway = scene.view().realtimeAnimationProgress();
    // The second tap is only a test of interruption if the first transition has begun and has not
    // yet ended.
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 1);

    scene.touches.tap(Scene::kInside);
    EXPECT_FALSE(toggle.isOn());
    // The request names the whole on range backwards, 1 to 0, and not a range starting at the
    // midway progress.
    EXPECT_EQ(lastPlayed(scene.view()), (PlayedRange{1, 0}));
    EXPECT_EQ(toggle.impacts(), 2u);
    EXPECT_EQ(toggle.valueChanges, 2);
    ASSERT_TRUE(scene.playToEnd());
    EXPECT_DOUBLE_EQ(scene.view().currentProgress(), 0);
}

// On is 0 to 0.5, off 0.5 to 1; the switch is on and shows 0.3 (inside the on range) when a
// tap switches it off. Reversing plays the on range backwards, from its end; the progress then
// jumps to off's own end, except on the Core Animation root, which keeps where it stopped.
TEST(AnimatedSwitch, SwitchingOffInsideTheOnRangeReversesOrPlaysTheOffRange) {
    struct Case {
        const char* name;
        Engine engine;
        AnimatedSwitch::CancelBehavior behavior;
        PlayedRange played;
        double ends;
    };
    const Case cases[] = {
        {"reversed", Engine::mainThread, AnimatedSwitch::CancelBehavior::reverse, {0.5, 0}, 1},
        {"not reversed", Engine::mainThread, AnimatedSwitch::CancelBehavior::none, {0.5, 1}, 1},
        {"reversed on the Core Animation root", Engine::coreAnimation, AnimatedSwitch::CancelBehavior::reverse,
         {0.5, 0}, 0},
    };
    for (const auto& c : cases) {
        Scene scene(kTwoLayers, c.engine);
        auto& toggle = *scene.control;
        // Both ranges are set before the tap. The first tap then plays 0 to 0.5 and leaves the
        // switch on, which is the state the second tap starts from.
        toggle.setProgressForState(0, 0.5, true);
        toggle.setProgressForState(0.5, 1, false);
        toggle.setCancelBehavior(c.behavior);
        scene.touches.tap(Scene::kInside);
        EXPECT_EQ(lastPlayed(scene.view()), (PlayedRange{0, 0.5})) << c.name;
        ASSERT_TRUE(scene.playToEnd()) << c.name;

        // Places the progress at 0.3 without changing the state. That lies within 0 to 0.5, the
        // condition under which reverse plays the on range back.
        toggle.animationView()->setCurrentProgress(0.3);
        scene.driver.settle();
        ASSERT_NEAR(scene.view().realtimeAnimationProgress(), 0.3, 1e-9) << c.name;
        scene.touches.tap(Scene::kInside);
        EXPECT_FALSE(toggle.isOn()) << c.name;
        // With reverse the request is 0.5 to 0; without it, off's own range 0.5 to 1 is played
        // although the progress was at 0.3.
        EXPECT_EQ(lastPlayed(scene.view()), c.played) << c.name;
        ASSERT_TRUE(scene.playToEnd()) << c.name;
        EXPECT_NEAR(scene.view().currentProgress(), c.ends, 1e-9) << c.name;
    }
}

TEST(AnimatedSwitch, AProgrammaticStateJumpsWithoutImpactOrEvent) {
    Scene scene(kTwoLayers, Engine::mainThread);
    auto& toggle = *scene.control;
    // With the flags left out, the view jumps straight to the end of the on range, 1, and no
    // playback is requested.
    toggle.setIsOn(true);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_DOUBLE_EQ(scene.view().currentProgress(), 1);
    EXPECT_FALSE(scene.view().isAnimationPlaying());
    EXPECT_EQ(lastPlayed(scene.view()), std::nullopt);
    EXPECT_EQ(toggle.accessibilityValue(), kOnText);
    EXPECT_EQ(toggle.impacts(), 0u);
    EXPECT_EQ(toggle.valueChanges, 0);
    EXPECT_EQ(toggle.states, (std::vector<bool>{false, true}));

    // The current value changes nothing, whatever the flags.
    toggle.setIsOn(true);
    // Even with both flags set there is no impact and no further state, as the switch is already
    // on.
    toggle.setIsOn(true, true, true);
    EXPECT_EQ(toggle.states.size(), 2u);

    // A real change with both flags plays and gives an impact, but still sends no value-changed
    // event: that is kept for touches.
    toggle.setIsOn(false, true, true);
    EXPECT_EQ(lastPlayed(scene.view()), (PlayedRange{1, 0}));
    EXPECT_EQ(toggle.impacts(), 1u);
    EXPECT_EQ(toggle.valueChanges, 0);
}

TEST(AnimatedSwitch, ANewRangeForTheCurrentStateShowsItsEndAtOnce) {
    Scene scene(kTwoLayers, Engine::mainThread);
    auto& toggle = *scene.control;
    // The switch is off, so the new off range applies at once and the progress goes to its end,
    // 0.6, not its start.
    toggle.setProgressForState(0.2, 0.6, false);
    EXPECT_DOUBLE_EQ(scene.view().currentProgress(), 0.6);
    EXPECT_EQ(toggle.offStartProgress(), 0.2);
    EXPECT_EQ(toggle.offEndProgress(), 0.6);

    // The other state's range is stored; the current state is shown again, unmoved.
    toggle.setProgressForState(0.1, 0.9, true);
    EXPECT_EQ(toggle.onStartProgress(), 0.1);
    EXPECT_EQ(toggle.onEndProgress(), 0.9);
    // The on range's end of 0.9 must not leak into what is shown while the switch is off.
    EXPECT_DOUBLE_EQ(scene.view().currentProgress(), 0.6);
    EXPECT_FALSE(scene.view().isAnimationPlaying());
    EXPECT_EQ(toggle.impacts(), 0u);
}

TEST(AnimatedSwitch, ANewAnimationPlaysTheStatesRangeOrJumpsToItsEnd) {
    struct Case {
        const char* name;
        bool animate;
        std::optional<PlayedRange> played;
    };
    const Case cases[] = {
        {"animated", true, PlayedRange{0, 1}},
        {"not animated", false, std::nullopt},
    };
    for (const auto& c : cases) {
        Scene scene(kTwoLayers, Engine::mainThread);
        auto& toggle = *scene.control;
        // Switches on without playing, so a range found later can only have been requested by
        // setAnimation.
        toggle.setIsOn(true);
        toggle.setAnimateUpdateWhenChangingAnimation(c.animate);
        toggle.setAnimation(decodeDocument(kTwoLayers));
        EXPECT_EQ(lastPlayed(scene.view()), c.played) << c.name;
        // The third entry comes from the new animation: the unchanged state is applied again and
        // reported again.
        EXPECT_EQ(toggle.states, (std::vector<bool>{false, true, true})) << c.name;
        EXPECT_EQ(toggle.impacts(), 0u) << c.name;
        ASSERT_TRUE(scene.playToEnd()) << c.name;
        EXPECT_DOUBLE_EQ(scene.view().currentProgress(), 1) << c.name;
    }
}

TEST(AnimatedSwitch, ThePlaybackHoldsTheSwitchWeakly) {
    Scene scene(kTwoLayers, Engine::mainThread);
    // Taken before the touch, as the number that must return while the animation is still running.
    const auto owners = scene.control.use_count();
    scene.touches.tap(Scene::kInside);
    ASSERT_TRUE(scene.view().isAnimationPlaying());
    // The injector's last touch holds the view it went down in; a touch elsewhere lets it go.
    scene.touches.tap(Scene::kOutside);
    EXPECT_EQ(scene.control.use_count(), owners);

    // Gone mid-playback: the completion finds no switch.
    std::weak_ptr<RecordingSwitch> weak = scene.control;
    // The superview holds the switch as well, so it must be removed there before resetting the
    // scene's pointer can destroy it.
    scene.control->removeFromSuperview();
    scene.control.reset();
    EXPECT_TRUE(weak.expired());
    // Runs time past the playback's end, when its completion would come due.
    scene.driver.advance(200);
}

} // namespace
} // namespace tavelo::test
