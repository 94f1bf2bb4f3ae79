/*
 * Injects touches into an AnimatedButton and checks which progress range its view is asked to
 * play, whether the action ran, and in what order. The touch tests build a Scene holding the
 * control, its view and a touch injector, send begin, move and end or cancel, then read the view's
 * latest request through lastPlayed. The other tests make a bare button and read its stored ranges
 * or traits directly. Ranges are kept per control event, so each expectation follows from which
 * event the touch produced.
 */
#include "ControlScene.hpp"

#include "tavelo/ui/AnimatedButton.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace tavelo::test {
namespace {

using Scene = ControlScene<AnimatedButton>;
using Range = AnimatedButton::PlayRange;

// The range map is keyed by the 64-bit raw value of the events, so expected maps need this cast
// for their keys.
constexpr std::uint64_t raw(UIControlEvents events) { return static_cast<std::uint64_t>(events); }

TEST(AnimatedButton, StartsWithTheReleaseInsideRangeAsAButtonElement) {
    // One button has a document and one has none, so the defaults checked here cannot come from a
    // loaded animation.
    for (const auto& button : {AnimatedButton::make(decodeDocument(kTwoLayers)), AnimatedButton::make()}) {
        // The whole map is compared, so a further default entry for another event fails the test
        // too.
        EXPECT_EQ(button->rangesForEvents(),
                  (std::unordered_map<std::uint64_t, Range>{{raw(UIControlEvents::touchUpInside), {0, 1}}}));
        EXPECT_FALSE(button->performAction());
        EXPECT_TRUE(button->isAccessibilityElement());
        // Null also for the button made with a document: that document is held by the inner view,
        // and this getter reports only an animation given through setAnimation.
        EXPECT_EQ(button->animation(), nullptr);
    }
}

TEST(AnimatedButton, TheTraitsAlwaysHoldTheButtonTrait) {
    const auto button = AnimatedButton::make();
    EXPECT_TRUE(contains(button->accessibilityTraits(), UIAccessibilityTraits::button));
    // Writing none would drop the trait if the getter returned just what was stored.
    button->setAccessibilityTraits(UIAccessibilityTraits::none);
    EXPECT_TRUE(contains(button->accessibilityTraits(), UIAccessibilityTraits::button));
}

// A touch goes down inside, moves, and is lifted or cancelled. What the view was asked to play
// after the press and after the release, and what it had been asked when the action ran.
TEST(AnimatedButton, PressAndReleasePlayTheRangesOfTheirEvents) {
    struct Case {
        const char* name;
        std::vector<std::pair<UIControlEvents, Range>> ranges;
        std::vector<CGPoint> moves;
        std::optional<CGPoint> end;  // none: cancelled
        // An empty optional means the view was not asked to play. This value is also what the
        // action must see when it runs.
        std::optional<PlayedRange> pressed;
        std::optional<PlayedRange> released;
        int actions;
    };
    const Case cases[] = {
        {"a new button released inside", {}, {}, Scene::kInside, std::nullopt, PlayedRange{0, 1}, 1},
        {"a new button released outside", {}, {Scene::kOutside}, Scene::kOutside, std::nullopt, std::nullopt, 0},
        {"dragged out and back in", {}, {Scene::kOutside, Scene::kInside}, Scene::kInside, std::nullopt,
         PlayedRange{0, 1}, 1},
        {"a new button cancelled", {}, {}, std::nullopt, std::nullopt, std::nullopt, 0},
        {"halves on press and release",
         {{UIControlEvents::touchDown, {0, 0.5}}, {UIControlEvents::touchUpInside, {0.5, 1}}},
         {},
         Scene::kInside,
         PlayedRange{0, 0.5},
         PlayedRange{0.5, 1},
         1},
        {"a range for release outside",
         {{UIControlEvents::touchUpOutside, {1, 0}}},
         {Scene::kOutside},
         Scene::kOutside,
         std::nullopt,
         PlayedRange{1, 0},
         0},
    };
    for (const auto& c : cases) {
        Scene scene(kTwoLayers, Engine::mainThread);
        auto& button = *scene.control;
        // These ranges join the default one for a release inside. Only the halves case uses that
        // same event, and so replaces 0 to 1 with 0.5 to 1.
        for (const auto& [event, range] : c.ranges) button.setPlayRange(range.first, range.second, event);
        std::vector<std::optional<PlayedRange>> heardByAction;
        // Records what the view had last been asked at the moment of the call, so the list shows
        // both how often the action ran and what came before it.
        button.setPerformAction([&] { heardByAction.push_back(lastPlayed(scene.view())); });

        // The hit view must be the control itself and not its inner view, or tracking would never
        // start on the button.
        EXPECT_EQ(scene.touches.begin(Scene::kInside), scene.control) << c.name;
        EXPECT_EQ(lastPlayed(scene.view()), c.pressed) << c.name;
        EXPECT_TRUE(button.isTracking()) << c.name;
        for (const CGPoint move : c.moves) scene.touches.move(move);
        if (c.end) {
            scene.touches.end(*c.end);
        } else {
            // A cancelled touch is neither a release inside nor outside, so no range is played and
            // the action stays silent.
            scene.touches.cancel();
        }
        EXPECT_EQ(lastPlayed(scene.view()), c.released) << c.name;
        // The action runs before the release range starts.
        EXPECT_EQ(heardByAction, std::vector<std::optional<PlayedRange>>(c.actions, c.pressed)) << c.name;
    }
}

TEST(AnimatedButton, MarkerRangesTakeTheMarkersProgressOrChangeNothing) {
    struct Case {
        const char* name;
        bool withAnimation;
        const char* from;
        const char* to;
        std::optional<Range> stored;
    };
    const Case cases[] = {
        {"known markers", true, "press", "release", Range{0, 0.5}},
        {"an unknown start", true, "nope", "release", std::nullopt},
        {"an unknown end", true, "press", "nope", std::nullopt},
        {"no animation", false, "press", "release", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto button = c.withAnimation ? AnimatedButton::make(decodeDocument(kTwoLayers)) : AnimatedButton::make();
        // The expectation starts from the defaults and gains an entry only when both markers
        // resolve. "press" lies at 0 and "release" at 0.5, which gives 0 to 0.5; a failed lookup
        // must leave the map as it was.
        auto expected = button->rangesForEvents();
        if (c.stored) expected.insert_or_assign(raw(UIControlEvents::touchDown), *c.stored);
        button->setPlayRange(c.from, c.to, UIControlEvents::touchDown);
        EXPECT_EQ(button->rangesForEvents(), expected) << c.name;
    }
}

TEST(AnimatedButton, AReleaseInsidePlaysTheRangeToItsEnd) {
    Scene scene(kTwoLayers, Engine::mainThread);
    scene.touches.tap(Scene::kInside);
    // The release only starts the playback. The progress is read after playToEnd, since before
    // that it would still be on its way to 1.
    EXPECT_TRUE(scene.view().isAnimationPlaying());
    ASSERT_TRUE(scene.playToEnd());
    EXPECT_DOUBLE_EQ(scene.view().currentProgress(), 1);
}

} // namespace
} // namespace tavelo::test
