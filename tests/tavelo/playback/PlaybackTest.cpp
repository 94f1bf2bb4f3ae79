/*
 * Plays, pauses and stops small documents refresh by refresh, then compares the frame shown, the
 * recorded playback mode and the calls of the completion. The parameterized tests hold both
 * rendering engines to the same results, while the fixture at the end reads the timing handed to
 * the Core Animation root. One refresh is a sixtieth of a second, so at speed 1 these 30 frame
 * documents move half a frame per refresh. A request is recorded when it is made, but its progress
 * and completion generally need the driver to advance.
 */
#include "PlaybackTestSupport.hpp"

#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"

#include <cfloat>
#include <cmath>

namespace tavelo::test {
namespace {

using Mode = TaveloPlaybackMode;

// The parameter is the engine under test. Tests pass it to Player or turn it into a configuration
// option with optionOf.
class BothEngines : public ::testing::TestWithParam<Engine> {};

// The generator puts the engine's name into the test name in place of an index. Googletest accepts
// only letters, digits and underscores there, which any new engine name must respect.
INSTANTIATE_TEST_SUITE_P(Playback, BothEngines, ::testing::Values(Engine::coreAnimation, Engine::mainThread),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// play() has no start frame and has to take the one on screen. From 30, the remaining 30 frames
// take one second, or 60 refreshes.
TEST_P(BothEngines, PlayContinuesFromTheFrameShownAndFinishesOnce) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    player.driver.settle();
    layer.setCurrentFrame(30);
    player.driver.settle();
    CompletionRecord done;
    layer.play(done.block());
    player.driver.advance();
    // Half a second at 30 frames a second is 15 frames on from 30, not from 0.
    player.driver.advance(29);
    // The tolerance of one frame leaves room for the refresh on which an engine starts its clock.
    EXPECT_NEAR(layer.realtimeAnimationFrame(), 45, 1) << engineName(GetParam());
    EXPECT_TRUE(layer.isAnimationPlaying());
    ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; }));
    // Refreshes after the end would reveal a completion that is called twice.
    player.driver.advance(3);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, true);
    EXPECT_FALSE(layer.isAnimationPlaying());
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 60);
    if (GetParam() == Engine::mainThread) {
        // The main-thread playback is driven by an animation on the root, which must be gone once
        // it has finished.
        EXPECT_TRUE(layer.animationLayer()->animationKeys().empty());
    }
    // The record holds the request as made: the start stays nullopt rather than turning into the
    // frame 30 it resolved to.
    EXPECT_EQ(layer.currentPlaybackMode(),
              Mode(Mode::Playing{Mode::FromProgress{std::nullopt, 1, TaveloLoopMode::playOnce()}}));
}

// Stopping replaces the playing mode with a pause at frame 0 and ends the running completion with
// false.
TEST_P(BothEngines, StopShowsFrameZeroAndTellsTheCompletionFalse) {
    Player player(kLateSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    CompletionRecord done;
    layer.playFromFrame(20, 60, std::nullopt, done.block());
    player.driver.advance(10);
    layer.stop();
    player.driver.advance(2);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, false);
    // Frame 0 although the animation starts at 10.
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 0);
    EXPECT_EQ(layer.currentPlaybackMode(), Mode(Mode::Paused{Mode::Frame{0}}));
}

// A new speed has to restart the timing from the frame on screen while keeping the caller's
// completion. Ending the old timing must not count as the end of the playback, so the completion
// stays silent until stop().
TEST_P(BothEngines, ASpeedChangeMidLoopContinuesWithTheSameCompletion) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    CompletionRecord done;
    layer.playFromFrame(0, 60, TaveloLoopMode::loop(), done.block());
    player.driver.advance(60);
    const CGFloat before = layer.realtimeAnimationFrame();
    // Sixty refreshes are one second, which is 30 frames at speed 1.
    EXPECT_NEAR(before, 30, 1.5);
    layer.setAnimationSpeed(2);
    player.driver.advance();
    // At double speed one refresh is worth one frame, hence before + 1.
    EXPECT_NEAR(layer.realtimeAnimationFrame(), before + 1, 1.5) << "no jump at the change";
    player.driver.advance(15);
    // A quarter second at double speed: 15 frames further.
    EXPECT_NEAR(layer.realtimeAnimationFrame(), before + 16, 2);
    EXPECT_EQ(done.calls, 0);
    layer.stop();
    player.driver.advance(2);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, false);
}

// Marker a covers frames 10 to 20 and b covers 30 to 40. The unknown name between them is skipped
// without ending the chain, yet it stays in the recorded request.
TEST_P(BothEngines, MarkersPlayOneAfterAnotherAndCompleteOnce) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    CompletionRecord done;
    layer.playMarkers({"a", "missing", "b"}, done.block());
    EXPECT_EQ(layer.currentPlaybackMode(), Mode(Mode::Playing{Mode::Markers{{"a", "missing", "b"}}}));
    ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; }));
    player.driver.advance(3);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, true);
    // b ran last: its end is on screen.
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 40);
}

// The completion of a is also what leads on to b, so a false flag must end the chain there instead
// of starting the next marker.
TEST_P(BothEngines, StoppingTheFirstMarkerEndsTheChain) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    CompletionRecord done;
    layer.playMarkers({"a", "b"}, done.block());
    player.driver.advance(5);
    layer.stop();
    // Each marker lasts 10 frames, or 20 refreshes, so 90 would be ample for b to play and move
    // the frame away from 0.
    player.driver.advance(90);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, false);
    EXPECT_FALSE(layer.isAnimationPlaying());
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 0);
}

// With no marker to play, the completion is not called at all, not even with false, so callers
// cannot wait for it in this case.
TEST_P(BothEngines, AListOfMissingMarkersPlaysNothingAndCallsNothing) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    CompletionRecord done;
    // Skipped in a loop: a call per missing name would exhaust the stack long before the end.
    layer.playMarkers(std::vector<std::string>(100'000, "missing"), done.block());
    player.driver.advance(5);
    EXPECT_EQ(done.calls, 0);
    EXPECT_FALSE(layer.isAnimationPlaying());
    ASSERT_TRUE(layer.currentPlaybackMode());
    const auto* recorded = std::get_if<Mode::Playing>(&layer.currentPlaybackMode()->value);
    ASSERT_NE(recorded, nullptr);
    // The recorded mode keeps the complete list, missing names included.
    EXPECT_EQ(std::get<Mode::Markers>(recorded->mode.value).markers.size(), 100'000u);
}

// playMarker looks its marker up before it records anything, so an unknown name leaves the mode as
// it was. playFromMarker records the request even when its end marker is unknown, and then plays
// nothing.
TEST_P(BothEngines, AMissingMarkerRecordsNothingAMissingEndMarkerRecordsTheRequest) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    const auto before = layer.currentPlaybackMode();
    CompletionRecord done;
    layer.playMarker("missing", std::nullopt, done.block());
    EXPECT_EQ(layer.currentPlaybackMode(), before);
    layer.playFromMarker("a", "missing", true, TaveloLoopMode::loop(), done.block());
    EXPECT_EQ(layer.currentPlaybackMode(),
              Mode(Mode::Playing{Mode::FromMarker{"a", "missing", true, TaveloLoopMode::loop()}}));
    // The loop mode of the layer changes only when something plays, so the recorded request and
    // loopMode() can differ here.
    EXPECT_EQ(layer.loopMode(), TaveloLoopMode::playOnce()) << "the loop mode of a request that played nothing";
    player.driver.advance(5);
    EXPECT_FALSE(layer.isAnimationPlaying());
    EXPECT_EQ(done.calls, 0);
}

// The range runs from the start of a at 10 to the start of b at 30. Leaving out the end frame
// makes the last frame 30 - 1 = 29.
TEST_P(BothEngines, AFromMarkerRangeWithoutItsEndFrameStopsOneFrameShort) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    CompletionRecord done;
    layer.playFromMarker("a", "b", false, std::nullopt, done.block());
    ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; }));
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 29);
}

// Marker b starts at 30 and lasts 10, so its end is frame 40.
TEST_P(BothEngines, PauseAtAMarkerEndShowsItsFramePlusItsDuration) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    const Mode::PausedState state(Mode::PausedState::MarkerPosition{"b", TaveloMarkerPosition::end});
    layer.pause(state);
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 40);
    EXPECT_EQ(layer.currentPlaybackMode(), Mode(Mode::Paused{state}));
    const auto before = layer.currentPlaybackMode();
    // An unknown marker must change neither the recorded mode nor the frame.
    layer.pause(Mode::PausedState(Mode::PausedState::MarkerPosition{"missing", TaveloMarkerPosition::start}));
    EXPECT_EQ(layer.currentPlaybackMode(), before);
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 40);
}

TEST_P(BothEngines, PauseKeepsTheFrameOnScreen) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    CompletionRecord done;
    layer.playFromFrame(0, 60, std::nullopt, done.block());
    player.driver.advance(40);
    const CGFloat shown = layer.realtimeAnimationFrame();
    layer.pause();
    player.driver.advance(3);
    // The tight tolerance matters: the pause has to keep the fractional frame that was showing,
    // not round it or fall back to the start of the range.
    EXPECT_NEAR(layer.currentFrame(), shown, 1e-9);
    EXPECT_FALSE(layer.isAnimationPlaying());
    // Pausing ends the playback for its completion, which hears false just as it does after
    // stop().
    EXPECT_EQ(done.finished, false);
    EXPECT_EQ(layer.currentPlaybackMode(), Mode(Mode::Paused{Mode::PausedState(Mode::PausedState::CurrentFrame{})}));
}

// Every play form under reduced motion plays the "Reduced Motion" marker (50 to 55), passes its
// completion on and records its own request; the configuration is the caller's again afterwards.
TEST_P(BothEngines, ReducedMotionPlaysTheMarkerFromEveryForm) {
    using Form = std::function<void(TaveloAnimationLayer&, TaveloAnimationLayer::Completion)>;
    // Each row pairs a play form with the request it should record. An omitted loop mode is
    // recorded as playOnce, the layer's current one, and the reduced motion marker itself never
    // appears in the record.
    const struct {
        const char* name;
        Form play;
        Mode recorded;
    } cases[] = {
        {"play", [](auto& layer, auto done) { layer.play(done); },
         Mode::Playing{Mode::FromProgress{std::nullopt, 1, TaveloLoopMode::playOnce()}}},
        {"fromProgress", [](auto& layer, auto done) { layer.playFromProgress(0, 0.5, std::nullopt, done); },
         Mode::Playing{Mode::FromProgress{0, 0.5, TaveloLoopMode::playOnce()}}},
        {"fromFrame", [](auto& layer, auto done) { layer.playFromFrame(0, 20, std::nullopt, done); },
         Mode::Playing{Mode::FromFrame{0, 20, TaveloLoopMode::playOnce()}}},
        {"fromMarker", [](auto& layer, auto done) { layer.playFromMarker("a", "b", true, std::nullopt, done); },
         Mode::Playing{Mode::FromMarker{"a", "b", true, TaveloLoopMode::playOnce()}}},
        {"marker", [](auto& layer, auto done) { layer.playMarker("a", std::nullopt, done); },
         Mode::Playing{Mode::Marker{"a", TaveloLoopMode::playOnce()}}},
        {"markers", [](auto& layer, auto done) { layer.playMarkers({"a", "b"}, done); },
         Mode::Playing{Mode::Markers{{"a", "b"}}}},
    };
    for (const auto& c : cases) {
        // A new player for each row keeps the previous row's frame and mode from satisfying the
        // checks.
        Player player(decodeDocument(kSquare),
                      configurationFor(optionOf(GetParam()), ReducedMotionOption::reducedMotion()));
        TaveloAnimationLayer& layer = *player.layer;
        CompletionRecord done;
        c.play(layer, done.block());
        EXPECT_EQ(layer.currentPlaybackMode(), c.recorded) << c.name;
        EXPECT_EQ(layer.configuration().reducedMotionOption, ReducedMotionOption::reducedMotion()) << c.name;
        ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; })) << c.name;
        EXPECT_EQ(done.finished, true) << c.name;
        // The marker ends at 50 + 5 = 55. None of the requested ranges ends there, so this frame
        // shows that the marker played instead of the request.
        EXPECT_DOUBLE_EQ(layer.currentFrame(), 55) << c.name;
    }
}

// The marker replaces the range only if the option asks for it and the document has it. Each row
// lacks one of the two: the first has the marker but standard motion, the second asks for reduced
// motion in a document without markers.
TEST_P(BothEngines, WithoutReducedMotionOrItsMarkerTheRequestedRangePlays) {
    const std::shared_ptr<const TaveloAnimation> withMarker = decodeDocument(kSquare);
    const std::shared_ptr<const TaveloAnimation> without = decodeDocument(kLateSquare);
    const struct {
        const char* name;
        std::shared_ptr<const TaveloAnimation> animation;
        ReducedMotionOption motion;
    } cases[] = {
        {"standard motion", withMarker, ReducedMotionOption::standardMotion()},
        {"no such marker", without, ReducedMotionOption::reducedMotion()},
    };
    for (const auto& c : cases) {
        Player player(c.animation, configurationFor(optionOf(GetParam()), c.motion));
        CompletionRecord done;
        player.layer->playFromFrame(20, 30, std::nullopt, done.block());
        ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; })) << c.name;
        EXPECT_DOUBLE_EQ(player.layer->currentFrame(), 30) << c.name;
    }
}

// Without an animation, play, playFromFrame and playMarker record nothing, while playFromMarker
// still records its request. None of the four calls the completion.
TEST_P(BothEngines, WithoutAnAnimationNothingPlays) {
    Player player(nullptr, configurationFor(optionOf(GetParam())));
    TaveloAnimationLayer& layer = *player.layer;
    CompletionRecord done;
    layer.play(done.block());
    layer.playFromFrame(0, 10, std::nullopt, done.block());
    layer.playMarker("a", std::nullopt, done.block());
    EXPECT_FALSE(layer.currentPlaybackMode());
    layer.playFromMarker(std::nullopt, "b", true, std::nullopt, done.block());
    EXPECT_EQ(layer.currentPlaybackMode(),
              Mode(Mode::Playing{Mode::FromMarker{std::nullopt, "b", true, TaveloLoopMode::playOnce()}}));
    player.driver.advance(3);
    EXPECT_EQ(done.calls, 0);
    EXPECT_FALSE(layer.isAnimationPlaying());
}

// A position mode pauses at the frame it works out and is recorded in its own unit. From 10 to 70,
// progress 0.5 is 10 + 0.5 * 60 = 40, and one second is 10 + 1 * 30 = 40, because time counts from
// the start frame.
TEST_P(BothEngines, PlaybackModesRunTheirOperations) {
    Player player(kLateSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    layer.setPlaybackMode(Mode::Progress{0.5});
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 40);
    EXPECT_EQ(layer.currentPlaybackMode(), Mode(Mode::Paused{Mode::Progress{0.5}}));
    layer.setPlaybackMode(Mode::Frame{20});
    EXPECT_EQ(layer.currentPlaybackMode(), Mode(Mode::Paused{Mode::Frame{20}}));
    layer.setPlaybackMode(Mode::Time{1});
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 40);
    EXPECT_EQ(layer.currentPlaybackMode(), Mode(Mode::Paused{Mode::Time{1}}));
    CompletionRecord done;
    layer.play(Mode::toFrame(50, TaveloLoopMode::playOnce()), done.block());
    ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; }));
    EXPECT_EQ(done.finished, true);
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 50);
}

// MARK: - Core Animation timing

class CoreAnimationTiming : public ::testing::Test {
protected:
    // Returns the configuration the root last took. Settling comes first because a request reaches
    // the root's animations only through the driver's refreshes. The tests finish reading the
    // result before they ask for another playback.
    const CoreAnimationLayer::AnimationConfiguration& applied() {
        player.driver.settle();
        const auto* root = dynamic_cast<CoreAnimationLayer*>(player.layer->animationLayer().get());
        EXPECT_NE(root, nullptr);
        EXPECT_TRUE(root->currentAnimationConfiguration());
        return *root->currentAnimationConfiguration();
    }

    // Googletest builds the fixture anew for each test, so each one starts with its own layer and
    // driver.
    Player player{kSquare, Engine::coreAnimation};
};

// A missing start frame and an explicit one give different loops. Without one, the loop itself
// begins at the current frame 30. With 0 given, the range stays 0 to 60 and only the first pass
// begins later.
TEST_F(CoreAnimationTiming, ALoopFromTheMiddleKeepsTheRangeAndStartsAtAnOffset) {
    player.layer->setCurrentFrame(30);
    player.driver.settle();
    player.layer->playFromFrame(std::nullopt, 60, TaveloLoopMode::loop());
    const auto& configuration = applied();
    EXPECT_DOUBLE_EQ(configuration.animationContext.playFrom, 30);
    player.layer->setCurrentFrame(30);
    player.driver.settle();
    player.layer->playFromFrame(0, 60, TaveloLoopMode::loop());
    const auto& looped = applied();
    EXPECT_DOUBLE_EQ(looped.animationContext.playFrom, 0);
    EXPECT_DOUBLE_EQ(looped.animationContext.playTo, 60);
    // The offset is in seconds: 30 frames into the range at 30 frames a second is 1.
    EXPECT_DOUBLE_EQ(looped.timingConfiguration.timeOffset, 1);
    // FLT_MAX stands for an endless repeat in Core Animation timing.
    EXPECT_EQ(looped.timingConfiguration.repeatCount, FLT_MAX);
}

// Direction is carried by the order of the two ends, not by the sign of the speed. For 0 to 60 at
// speed -1 the ends are swapped to 60 and 0 and the speed becomes 1, the same as a request from 60
// to 0.
TEST_F(CoreAnimationTiming, ABackwardRangeAndANegativeSpeedHandTheRootTheSameTiming) {
    const struct {
        const char* name;
        CGFloat from, to, speed;
    } cases[] = {{"60 to 0 at speed 1", 60, 0, 1}, {"0 to 60 at speed -1", 0, 60, -1}};
    for (const auto& c : cases) {
        // Speed and frame go back to a known state before each row, since both rows share the
        // fixture's player.
        player.layer->setAnimationSpeed(1);
        player.layer->setCurrentFrame(0);
        player.driver.settle();
        player.layer->setAnimationSpeed(c.speed);
        player.layer->playFromFrame(c.from, c.to);
        const auto& configuration = applied();
        EXPECT_DOUBLE_EQ(configuration.animationContext.playFrom, 60) << c.name;
        EXPECT_DOUBLE_EQ(configuration.animationContext.playTo, 0) << c.name;
        EXPECT_EQ(configuration.timingConfiguration.speed, 1) << c.name;
    }
}

// With equal ends there is nothing to animate, so the completion runs with true before
// playFromFrame returns. Callers must be ready for that call inside their own request.
TEST_F(CoreAnimationTiming, AnEmptyRangeCompletesAtOnceAndInstallsNothing) {
    player.driver.settle();
    CompletionRecord done;
    player.layer->playFromFrame(20, 20, std::nullopt, done.block());
    // Checked without advancing the driver, which is what shows that the completion was immediate.
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, true);
    EXPECT_DOUBLE_EQ(player.layer->currentFrame(), 20);
    EXPECT_FALSE(player.layer->isAnimationPlaying());
    // The request is still recorded as playing although isAnimationPlaying() is false, so the mode
    // alone does not tell whether anything is moving.
    EXPECT_EQ(player.layer->currentPlaybackMode(),
              Mode(Mode::Playing{Mode::FromFrame{20, 20, TaveloLoopMode::playOnce()}}));
}

} // namespace
} // namespace tavelo::test
