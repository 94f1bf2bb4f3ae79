/*
 * Drives a hosted button through repeated updates and checks which parts of each new value reach
 * the control that is already there. Each test builds a Scene, passes it TaveloButton values
 * through update(), and then reads the one AnimatedButton the scene keeps, its animation view or
 * that view's layer. Order matters: the first update makes the control, so scene.control() and
 * scene.view() are read only after it. Most checks compare object identity before and after an
 * update, which tells a skipped write from a repeated one.
 */
#include "HostedControlScene.hpp"

#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/ui/TaveloButton.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <unordered_map>

namespace tavelo::test {
namespace {

static_assert(UIViewConfiguringSwiftUIView<TaveloButton>);

using Scene = HostedControlScene<TaveloButton, AnimatedButton>;
using Range = AnimatedButton::PlayRange;

// rangesForEvents() is keyed by the plain 64-bit number of an event, so expected maps and lookups
// need this conversion.
constexpr std::uint64_t raw(UIControlEvents events) { return static_cast<std::uint64_t>(events); }

// Pins the main-thread engine, so the layer trees and played ranges read below come from one known
// engine. The action may be left out, which passes an empty function.
TaveloButton mainThreadButton(std::shared_ptr<const TaveloAnimation> animation, std::function<void()> action = {}) {
    return TaveloButton(std::move(animation), std::move(action)).configuration(configurationFor(Engine::mainThread));
}

// The action is taken from the value that made the button; a later value's does not reach it.
TEST(TaveloButton, AReleaseInsideRunsTheActionOfTheValueThatMadeTheButton) {
    Scene scene;
    int first = 0;
    int later = 0;
    const auto animation = decodeDocument(kTwoLayers);
    scene.update(mainThreadButton(animation, [&] { ++first; }));
    const auto button = scene.control();
    EXPECT_TRUE(button->isAccessibilityElement());
    EXPECT_EQ(button->animationView()->currentRenderingEngine(), RenderingEngine::mainThread);
    EXPECT_EQ(button->frame().size, (CGSize{200, 100}));

    // Same animation object, different action: the control must survive this update, otherwise the
    // tap below would run the new action on a new button.
    scene.update(mainThreadButton(animation, [&] { ++later; }));
    EXPECT_EQ(scene.control(), button);
    EXPECT_EQ(scene.touches.tap(Scene::kInside), button);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(later, 0);
    // No range was given, so the tap plays the whole animation, 0 to 1, which is the button's own
    // entry for touchUpInside.
    EXPECT_EQ(lastPlayed(scene.view()), (PlayedRange{0, 1}));
}

TEST(TaveloButton, MarkerRangesAreStoredOnlyForKnownMarkers) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        std::optional<Range> stored;
    };
    const Case cases[] = {
        {"known markers", "press", "release", Range{0, 0.5}},
        {"an unknown marker", "press", "nope", std::nullopt},
    };
    for (const auto& c : cases) {
        Scene scene;
        // With kTwoLayers the pair "press" and "release" resolves to 0 and 0.5. When either name
        // is unknown the pair is dropped as a whole; no half-open range is stored.
        scene.update(mainThreadButton(decodeDocument(kTwoLayers)).animate(c.from, c.to, UIControlEvents::touchDown));
        // A button starts with one entry, touchUpInside over 0 to 1. The unknown-marker case must
        // leave exactly that entry, and the known one adds touchDown beside it.
        std::unordered_map<std::uint64_t, Range> expected{{raw(UIControlEvents::touchUpInside), {0, 1}}};
        if (c.stored) expected.emplace(raw(UIControlEvents::touchDown), *c.stored);
        EXPECT_EQ(scene.control()->rangesForEvents(), expected) << c.name;
    }
}

TEST(TaveloButton, ProgressRangesAndConfigureReachTheButtonAtEveryUpdate) {
    Scene scene;
    int configured = 0;
    // The steps run in the order they are chained. Putting configure before animate would make the
    // lookup inside the callback find the default 0 to 1 instead of 0.25 to 0.75.
    const auto value = mainThreadButton(decodeDocument(kTwoLayers))
                           .animate(0.25, 0.75, UIControlEvents::touchUpInside)
                           .configure([&](AnimatedButton& button) {
                               ++configured;
                               // The range step ran before this one.
                               EXPECT_EQ(button.rangesForEvents().at(raw(UIControlEvents::touchUpInside)),
                                         (Range{0.25, 0.75}));
                           });
    // The same value is passed twice on purpose: configure is not compared with anything, so two
    // updates give two calls.
    scene.update(value);
    scene.update(value);
    EXPECT_EQ(configured, 2);
    scene.touches.tap(Scene::kInside);
    EXPECT_EQ(lastPlayed(scene.view()), (PlayedRange{0.25, 0.75}));
}

// Animations compare by identity: an equal one decoded again is another animation.
TEST(TaveloButton, AnotherAnimationObjectIsSetTheSameOneRebuildsNothing) {
    Scene scene;
    const auto animation = decodeDocument(kTwoLayers);
    scene.update(mainThreadButton(animation));
    // The layer is held by reference across the updates, which works because the control and its
    // view stay the same. The root is copied, so it still names the old tree when it is compared
    // later.
    const auto& layer = scene.control()->animationView()->taveloAnimationLayer();
    const auto root = layer->animationLayer();

    scene.update(mainThreadButton(animation));
    EXPECT_EQ(layer->animationLayer(), root);

    const auto again = decodeDocument(kTwoLayers);
    scene.update(mainThreadButton(again));
    EXPECT_EQ(layer->animation(), again);
    EXPECT_NE(layer->animationLayer(), root);
    // The layer is set, not the control's own animation.
    EXPECT_EQ(scene.control()->animation(), nullptr);

    // A null animation counts as a different one too: it clears the layer instead of leaving the
    // last animation in place.
    scene.update(mainThreadButton(nullptr));
    EXPECT_EQ(layer->animation(), nullptr);
}

TEST(TaveloButton, ADifferentConfigurationReachesTheLayer) {
    Scene scene;
    const auto animation = decodeDocument(kTwoLayers);
    scene.update(mainThreadButton(animation));
    const auto& layer = scene.control()->animationView()->taveloAnimationLayer();
    const auto root = layer->animationLayer();
    // The animation object is unchanged here, so a new root can only come from the changed engine.
    scene.update(TaveloButton(animation, {}).configuration(configurationFor(Engine::coreAnimation)));
    EXPECT_EQ(layer->configuration().renderingEngine, RenderingEngineOption::coreAnimation);
    EXPECT_NE(layer->animationLayer(), root);
}

// The provider is set when the layer holds none for the keypath, another type, or another value.
TEST(TaveloButton, AnEqualValueProviderIsNotSetAgain) {
    Scene scene;
    const auto animation = decodeDocument(kTwoLayers);
    const AnimationKeypath keypath("Left.Color");
    const auto green = [] { return std::make_shared<ColorValueProvider>(TaveloColor(0, 1, 0, 1)); };
    // Reads the provider stored first. at(0) throws when nothing is stored, so a missing provider
    // fails the test instead of reading past the end.
    const auto entry = [&] { return scene.view().valueProviders().at(0).second; };

    const auto first = green();
    scene.update(mainThreadButton(animation).valueProvider(first, keypath));
    EXPECT_EQ(entry(), first);
    // A second green is a new object with an equal value. Finding the first object still stored
    // shows that the comparison went by value and the write was skipped.
    scene.update(mainThreadButton(animation).valueProvider(green(), keypath));
    EXPECT_EQ(entry(), first);

    const auto blue = std::make_shared<ColorValueProvider>(TaveloColor(0, 0, 1, 1));
    scene.update(mainThreadButton(animation).valueProvider(blue, keypath));
    EXPECT_EQ(entry(), blue);
    // Blue replaced green under the same keypath; a second entry would mean that providers pile up
    // with each change.
    EXPECT_EQ(scene.view().valueProviders().size(), 1u);
}

} // namespace
} // namespace tavelo::test
