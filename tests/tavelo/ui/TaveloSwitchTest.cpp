/*
 * Checks how a hosted switch and an optional binding keep each other in step, and which updates
 * may move the animation. State flows two ways: an update carries the binding's value into the
 * switch at once, while a touch changes the switch at once and writes the binding later through
 * the main queue. Tests therefore drain DispatchQueue::main() before they read a binding that a
 * tap should have changed. Progress, the last played range and the impact count together tell a
 * silent change of state from an animated one.
 */
#include "HostedControlScene.hpp"

#include "platform/declarative/State.hpp"
#include "platform/dispatch/DispatchQueue.hpp"
#include "tavelo/ui/TaveloSwitch.hpp"

#include <gtest/gtest.h>

namespace tavelo::test {
namespace {

static_assert(UIViewConfiguringSwiftUIView<TaveloSwitch>);

using Scene = HostedControlScene<TaveloSwitch, AnimatedSwitch>;

// Leaves the binding unset; tests that need one add it with isOn(), which returns another value
// built on this one.
TaveloSwitch mainThreadSwitch(std::shared_ptr<const TaveloAnimation> animation) {
    return TaveloSwitch(std::move(animation)).configuration(configurationFor(Engine::mainThread));
}

// Counts the impacts the switch has fired so far. The generator must be a HapticGenerator, since
// the cast result is used directly.
std::size_t impacts(const AnimatedSwitch& toggle) {
    return std::dynamic_pointer_cast<HapticGenerator>(toggle.hapticGenerator())->impact().impacts();
}

TEST(TaveloSwitch, WithoutABindingItStartsOffAndOnlyTouchesChangeIt) {
    Scene scene;
    const auto value = mainThreadSwitch(decodeDocument(kTwoLayers));
    scene.update(value);
    const auto toggle = scene.control();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(scene.view().currentProgress(), 0);

    // With no binding there is no outside state to apply, so a repeated update must leave the
    // switch as it is, both here while off and below after the tap turned it on.
    scene.update(value);
    EXPECT_FALSE(toggle->isOn());
    scene.touches.tap(Scene::kInside);
    // Runs whatever the tap put off, so that the update below meets the settled state.
    DispatchQueue::main().drain();
    scene.update(value);
    EXPECT_TRUE(toggle->isOn());
}

TEST(TaveloSwitch, AnOnBindingShowsOnAtOnceAndLaterChangesPlayWithAnImpact) {
    Scene scene;
    const State<bool> on(true);
    const auto value = mainThreadSwitch(decodeDocument(kTwoLayers)).isOn(on.binding());
    scene.update(value);
    const auto toggle = scene.control();
    EXPECT_TRUE(toggle->isOn());
    // The first update jumps straight to the end of the on range, 1. Nothing is recorded as played
    // and no impact fires, because this is the starting state and not a change.
    EXPECT_DOUBLE_EQ(scene.view().currentProgress(), 1);
    EXPECT_EQ(lastPlayed(scene.view()), std::nullopt);
    EXPECT_EQ(impacts(*toggle), 0u);

    // Setting the state does not touch the switch by itself; the update that follows carries the
    // new value over.
    on.set(false);
    scene.update(value);
    EXPECT_FALSE(toggle->isOn());
    // Turning off plays the default off range, from 1 back to 0, and fires the single impact.
    EXPECT_EQ(lastPlayed(scene.view()), (PlayedRange{1, 0}));
    EXPECT_EQ(impacts(*toggle), 1u);
    // The change came from the binding, so anything still queued must not write the old on value
    // back into it.
    DispatchQueue::main().drain();
    EXPECT_FALSE(on.get());
}

TEST(TaveloSwitch, ATapWritesTheBindingOnceTheMainQueueDrains) {
    Scene scene;
    const State<bool> on(false);
    const auto value = mainThreadSwitch(decodeDocument(kTwoLayers)).isOn(on.binding());
    scene.update(value);
    const auto toggle = scene.control();

    scene.touches.tap(Scene::kInside);
    EXPECT_TRUE(toggle->isOn());
    // The switch is already on while the binding still says off. An update in this gap would see
    // the two disagree, which is why the queue is drained before the next one.
    EXPECT_FALSE(on.get());
    DispatchQueue::main().drain();
    EXPECT_TRUE(on.get());

    // The next pass finds the binding agreeing: nothing plays again.
    scene.update(value);
    EXPECT_TRUE(toggle->isOn());
    // The one impact and the range 0 to 1 both belong to the tap; a replay by the update would
    // have raised the count to 2.
    EXPECT_EQ(impacts(*toggle), 1u);
    EXPECT_EQ(lastPlayed(scene.view()), (PlayedRange{0, 1}));
}

TEST(TaveloSwitch, ABindingWriteWaitingWhenTheSwitchGoesDoesNothing) {
    // The state is declared outside the block so that it outlives the scene and can still be read
    // after the drain.
    const State<bool> on(false);
    {
        // The scene, and the switch with it, is destroyed at the end of this block while the write
        // from the tap is still queued.
        Scene scene;
        scene.update(mainThreadSwitch(decodeDocument(kTwoLayers)).isOn(on.binding()));
        scene.touches.tap(Scene::kInside);
    }
    DispatchQueue::main().drain();
    EXPECT_FALSE(on.get());
}

// The switch is on and shows 0.4, set by hand, when a range modifier's update runs.
TEST(TaveloSwitch, ARangeModifierReshowsTheStateOnlyWhenItsValuesDiffer) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to a plain function pointer, so each row can carry its
        // own modifier.
        TaveloSwitch (*modify)(const TaveloSwitch&);
        // The progress expected after the update: 0.4 means nothing was shown again, any other
        // number is the end of the on range then in force.
        double shown;
    };
    const Case cases[] = {
        {"the on range as it is", [](const TaveloSwitch& s) { return s.onAnimation(0, 1); }, 0.4},
        {"another on range", [](const TaveloSwitch& s) { return s.onAnimation(0, 0.5); }, 0.5},
        {"the off range as it is", [](const TaveloSwitch& s) { return s.offAnimation(1, 0); }, 0.4},
        // The off range is stored; the on state is shown again at its end.
        {"another off range", [](const TaveloSwitch& s) { return s.offAnimation(1, 0.25); }, 1},
    };
    for (const auto& c : cases) {
        Scene scene;
        const State<bool> on(true);
        const auto value = mainThreadSwitch(decodeDocument(kTwoLayers)).isOn(on.binding());
        scene.update(value);
        // 0.4 is the end of none of the ranges used, so a reshown state is visible. For example,
        // onAnimation(0, 0.5) differs from the default 0 to 1 and moves the progress from 0.4 to
        // 0.5, while onAnimation(0, 1) leaves 0.4.
        scene.control()->animationView()->setCurrentProgress(0.4);
        scene.update(c.modify(value));
        EXPECT_DOUBLE_EQ(scene.view().currentProgress(), c.shown) << c.name;
        // The state is shown by a jump: neither playback nor an impact may come from changing a
        // range.
        EXPECT_FALSE(scene.view().isAnimationPlaying()) << c.name;
        EXPECT_EQ(impacts(*scene.control()), 0u) << c.name;
    }
}

// The layer takes the animation; the switch does not apply its state to it again.
TEST(TaveloSwitch, AnotherAnimationObjectReachesTheLayerOnly) {
    Scene scene;
    const State<bool> on(true);
    scene.update(mainThreadSwitch(decodeDocument(kTwoLayers)).isOn(on.binding()));
    const auto& layer = scene.control()->animationView()->taveloAnimationLayer();
    const auto root = layer->animationLayer();
    // Decoding the same text again gives equal content in a new object, and a new object is enough
    // to be set.
    const auto again = decodeDocument(kTwoLayers);
    scene.update(mainThreadSwitch(again).isOn(on.binding()));
    EXPECT_EQ(layer->animation(), again);
    EXPECT_NE(layer->animationLayer(), root);
    EXPECT_EQ(scene.control()->animation(), nullptr);
    EXPECT_EQ(lastPlayed(scene.view()), std::nullopt);
}

TEST(TaveloSwitch, ConfigureRunsWithTheHostedSwitchAtEveryUpdate) {
    Scene scene;
    int configured = 0;
    const auto value = mainThreadSwitch(decodeDocument(kTwoLayers)).configure([&](AnimatedSwitch& toggle) {
        ++configured;
        // The setting is written on the hosted switch itself, so it can be read back from the
        // control after the updates.
        toggle.setCancelBehavior(AnimatedSwitch::CancelBehavior::none);
    });
    scene.update(value);
    scene.update(value);
    EXPECT_EQ(configured, 2);
    EXPECT_EQ(scene.control()->cancelBehavior(), AnimatedSwitch::CancelBehavior::none);
}

} // namespace
} // namespace tavelo::test
