/*
 * Checks what AnimatedControl does for every control built on it: hosting an inner animation view,
 * showing one named layer for the current control state, and passing speed and value providers on
 * to that view. Scenes render the control so that layer visibility can be read as pixels, one in
 * the left half and one in the right. State changes come from injected touches or from the flag
 * setters, and each must refresh the layers before the next pixel is read. CountingControl tells
 * when the hook for a new animation ran.
 */
#include "ControlScene.hpp"

#include "support/LogCapture.hpp"
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/ui/AnimatedControl.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tavelo::test {
namespace {

// Counts the hook a new animation runs.
class CountingControl : public AnimatedControl {
public:
    using AnimatedControl::AnimatedControl;

    // Counts only; the tests compare the count after each setAnimation to see that the hook ran
    // once per call, also for null.
    void animationDidSet() override { ++didSets; }

    int didSets = 0;
};

using Scene = ControlScene<CountingControl>;

TEST(AnimatedControl, MadeWithAnAnimationTakesItsSizeYetReadsNoAnimation) {
    const auto animation = decodeDocument(kTwoLayers);
    const auto control = AnimatedControl::make(animation, configurationFor(Engine::mainThread));
    // With no frame given, the control takes the document's size, 200 by 100, placed at the
    // origin.
    EXPECT_EQ(control->frame(), CGRect(0, 0, 200, 100));
    // The constructor hands the animation to the inner view alone. The control's own getter stays
    // null until setAnimation is called.
    EXPECT_EQ(control->animation(), nullptr);
    EXPECT_EQ(control->animationView()->animation(), animation);
    EXPECT_EQ(control->animationView()->configuration().renderingEngine, RenderingEngineOption::mainThread);
    EXPECT_EQ(control->animationView()->logger(), TaveloLogger::shared());
    EXPECT_EQ(control->intrinsicContentSize(), (CGSize{200, 100}));
    EXPECT_TRUE(control->stateMap().empty());

    const auto plain = AnimatedControl::make();
    EXPECT_EQ(plain->frame(), CGRect());
    EXPECT_EQ(plain->animationView()->animation(), nullptr);
    EXPECT_EQ(plain->intrinsicContentSize(), (CGSize{0, 0}));
    // The inner view is created and attached even when there is no animation to show.
    EXPECT_EQ(plain->animationView()->superview(), plain);
}

TEST(AnimatedControl, TheViewFillsTheControlUnclippedAndTakesNoTouches) {
    Scene scene(kTwoLayers, Engine::mainThread);
    const auto& control = scene.control;
    const auto& view = control->animationView();
    ASSERT_EQ(control->subviews(), std::vector<std::shared_ptr<UIView>>{view});
    // The control clips while its view does not, so drawing beyond the view's bounds is cut at the
    // control's edge.
    EXPECT_TRUE(control->clipsToBounds());
    EXPECT_FALSE(view->clipsToBounds());
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(view->backgroundBehavior(), TaveloBackgroundBehavior::forceFinish);
    EXPECT_EQ(view->contentMode(), UIViewContentMode::scaleAspectFit);
    // With interaction off, hit testing skips the view and a touch lands on the control, which the
    // last line of this test relies on.
    EXPECT_FALSE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->constraints().size(), 4u);

    control->setFrame(CGRect(10, 20, 120, 80));
    // The new frame reaches the inner view through its constraints, so layout has to run before
    // the frame is read.
    scene.driver.settle();
    EXPECT_EQ(view->frame(), CGRect(0, 0, 120, 80));
    EXPECT_EQ(scene.touches.begin({60, 60}), control);
}

// While a touch is down the control is highlighted; what shows of the two halves then, and once
// the touch is up (no mapping for the normal state: both).
TEST(AnimatedControl, AHighlightedNameShowsItsLayerAloneWhilePressed) {
    struct Case {
        const char* name;
        std::string layer;
        // The colours expected at x 50 and x 150, the middles of the two halves of the 200 wide
        // document, while the touch is down.
        std::array<std::uint8_t, 4> left;
        std::array<std::uint8_t, 4> right;
    };
    const Case cases[] = {
        {"a top-level layer", "Left", kRed, kClear},
        {"the other top-level layer", "Right", kClear, kBlue},
        // Its top-level ancestor stays shown, or the nested layer could not be seen.
        {"a nested layer", "Right.Inner", kClear, kBlue},
        {"an unknown name", "Nope", kRed, kBlue},
    };
    for (const auto& c : cases) {
        Scene scene(kTwoLayers, Engine::mainThread);
        scene.control->setLayer(c.layer, UIControlState::highlighted);
        // Setting a name for the highlighted state must not hide anything while the control is
        // still in the normal state.
        EXPECT_EQ(scene.pixel({50, 50}), kRed) << c.name;
        EXPECT_EQ(scene.pixel({150, 50}), kBlue) << c.name;

        scene.touches.begin(Scene::kInside);
        // Checked first, since without the highlighted state the pixels below would say nothing
        // about the mapping.
        ASSERT_TRUE(scene.control->isHighlighted()) << c.name;
        EXPECT_EQ(scene.pixel({50, 50}), c.left) << c.name;
        EXPECT_EQ(scene.pixel({150, 50}), c.right) << c.name;

        // The normal state has no name, so lifting the touch has to bring back the half that was
        // hidden.
        scene.touches.end(Scene::kInside);
        EXPECT_EQ(scene.pixel({50, 50}), kRed) << c.name;
        EXPECT_EQ(scene.pixel({150, 50}), kBlue) << c.name;
    }
}

TEST(AnimatedControl, EachFlagAndTheirCombinationsRefreshTheLayers) {
    struct Case {
        const char* name;
        UIControlState mapped;
        std::function<void(AnimatedControl&)> apply;
        std::array<std::uint8_t, 4> right;
    };
    const Case cases[] = {
        {"selected", UIControlState::selected, [](AnimatedControl& c) { c.setSelected(true); }, kClear},
        {"disabled", UIControlState::disabled, [](AnimatedControl& c) { c.setEnabled(false); }, kClear},
        {"selected and highlighted", UIControlState::selected | UIControlState::highlighted,
         [](AnimatedControl& c) {
             c.setSelected(true);
             c.setHighlighted(true);
         },
         kClear},
        // The state is the whole combination: a name for one of its flags is no name for it.
        {"disabled while selected", UIControlState::disabled,
         [](AnimatedControl& c) {
             // After both setters the state is selected and disabled together. The lookup uses
             // that exact combination, finds no name, and leaves both halves shown, so the right
             // pixel stays blue.
             c.setSelected(true);
             c.setEnabled(false);
         },
         kBlue},
    };
    for (const auto& c : cases) {
        Scene scene(kTwoLayers, Engine::mainThread);
        // The name is stored before the flags change, so only the flag setters can trigger the
        // refresh seen in the pixels.
        scene.control->setLayer("Left", c.mapped);
        c.apply(*scene.control);
        EXPECT_EQ(scene.pixel({50, 50}), kRed) << c.name;
        EXPECT_EQ(scene.pixel({150, 50}), c.right) << c.name;
    }
}

TEST(AnimatedControl, OnTheCoreAnimationEngineNamesFindNoLayerSoAllShow) {
    // Made before the scene, so that it also hears what is logged while the control is built and
    // touched.
    testing::LogCapture capture;
    Scene scene(kTwoLayers, Engine::coreAnimation);
    scene.control->setLayer("Left", UIControlState::highlighted);
    scene.touches.begin(Scene::kInside);
    EXPECT_EQ(scene.pixel({50, 50}), kRed);
    EXPECT_EQ(scene.pixel({150, 50}), kBlue);
    // The failed lookup is reported through the logger. The capture keeps the report and the test
    // asks only that there was one.
    EXPECT_FALSE(capture.failures.empty());
}

TEST(AnimatedControl, ANewAnimationIsSetSizedLaidOutAndRefreshedBeforeTheHook) {
    Scene scene(kTwoLayers, Engine::mainThread);
    auto& control = *scene.control;
    const auto& view = control.animationView();
    control.setLayer("Left", UIControlState::normal);

    // Null is a full update too: the view loses its animation, its bounds shrink to zero, and the
    // hook still runs.
    control.setAnimation(nullptr);
    EXPECT_EQ(control.animation(), nullptr);
    EXPECT_EQ(view->animation(), nullptr);
    EXPECT_EQ(view->bounds(), CGRect());
    EXPECT_EQ(control.didSets, 1);
    EXPECT_EQ(scene.pixel({50, 50}), kClear);

    // Clears the layout request left by the null animation, so that needsLayout below can only
    // come from the next setAnimation.
    scene.driver.settle();
    const auto small = decodeDocument(kSmall);
    control.setAnimation(small);
    EXPECT_EQ(control.animation(), small);
    EXPECT_EQ(view->animation(), small);
    // The bounds take the new document's size at once, before any layout pass has run.
    EXPECT_EQ(view->bounds(), CGRect(0, 0, 50, 40));
    EXPECT_TRUE(control.needsLayout());
    EXPECT_EQ(control.didSets, 2);

    // The mapping reaches the new animation's layers at once.
    control.setAnimation(decodeDocument(kTwoLayers));
    // Read without touching the control's state: "Left" was named for normal earlier, so the right
    // half must already be hidden in the newly set animation.
    EXPECT_EQ(scene.pixel({150, 50}), kClear);
    EXPECT_EQ(scene.pixel({50, 50}), kRed);
}

// The number of the playback animation on the root ("Tavelo" and a counter).
int playbackNumber(const AnimatedControl& control) {
    const auto root = control.animationView()->taveloAnimationLayer()->animationLayer();
    for (const auto& key : root->animationKeys()) {
        if (key.starts_with(TaveloAnimationLayer::kActiveAnimationNamePrefix)) {
            // The rest of the key after the prefix is the counter, so a key ending in 7 gives 7.
            // Without such a key the function returns 0.
            return std::stoi(key.substr(TaveloAnimationLayer::kActiveAnimationNamePrefix.size()));
        }
    }
    return 0;
}

TEST(AnimatedControl, ASpeedWriteRestartsTwiceAndTheCompletionStillComesOnce) {
    Scene scene(kTwoLayers, Engine::mainThread);
    auto& control = *scene.control;
    int calls = 0;
    bool finished = false;
    control.animationView()->playFromProgress(0, 1, TaveloLoopMode::playOnce(), [&](bool flag) {
        ++calls;
        finished = flag;
    });
    // Moves partway into the playback, so the speed change meets a running animation.
    scene.driver.advance(5);
    const int before = playbackNumber(control);
    // Zero would mean that no playback animation is on the root, and the difference taken below
    // would prove nothing.
    ASSERT_GT(before, 0);

    control.setAnimationSpeed(2);
    EXPECT_EQ(control.animationSpeed(), 2);
    // Each restart adds an animation under the next number, so two restarts turn, for example, 3
    // into 5.
    EXPECT_EQ(playbackNumber(control), before + 2);
    // The restarts remove running animations, yet the completion must not take that for the end of
    // the playback.
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(scene.playToEnd());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finished);
}

TEST(AnimatedControl, ValueProvidersReachTheAnimationAndGo) {
    Scene scene(kTwoLayers, Engine::mainThread);
    auto& control = *scene.control;
    const AnimationKeypath keypath("Left.Color");
    // The keypath names the colour of the left solid, so pure green replaces its red.
    control.setValueProvider(std::make_shared<ColorValueProvider>(TaveloColor(0, 1, 0, 1)), keypath);
    EXPECT_EQ(scene.pixel({50, 50}), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(control.animationView()->valueProviders().size(), 1u);

    // Removal goes by keypath, so it needs the same one the provider was set for.
    control.removeValueProvider(keypath);
    EXPECT_TRUE(control.animationView()->valueProviders().empty());
}

} // namespace
} // namespace tavelo::test
