/*
 * These tests check how a TaveloAnimationLayer turns frames, progress and time into one another,
 * and what it shows and records while playing, when finished and when given unusable values. Time
 * moves only when a test advances the Player's driver, so frames can be predicted from the number
 * of steps. Two readings are kept apart throughout: currentFrame is the model value, and
 * realtimeAnimationFrame is what is on screen during a playback. Tests in Timing run on both
 * engines, and those in MainThreadTiming cover behaviour checked for the main-thread root alone. A
 * CompletionRecord counts completion calls and keeps the flag they delivered.
 */
#include "PlaybackTestSupport.hpp"

#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"

#include <cmath>
#include <limits>

namespace tavelo::test {
namespace {

using Mode = TaveloPlaybackMode;

class Timing : public ::testing::TestWithParam<Engine> {};

INSTANTIATE_TEST_SUITE_P(Playback, Timing, ::testing::Values(Engine::coreAnimation, Engine::mainThread),
                         [](const auto& info) { return std::string(engineName(info.param)); });

TEST_P(Timing, ProgressAndTimeMoveTheFrameAndAreRecorded) {
    // This document starts at frame 10 and spans 60 frames, so progress 0.5 is 10 + 0.5 * 60 = 40.
    // A start other than zero exposes a conversion that forgets to add it.
    Player late(kLateSquare, GetParam());
    late.layer->setCurrentProgress(0.5);
    EXPECT_DOUBLE_EQ(late.layer->currentFrame(), 40);
    EXPECT_DOUBLE_EQ(late.layer->currentProgress(), 0.5);
    // The mode keeps the unit the caller used: progress is recorded as progress, and below, time
    // as time, not as the frame either leads to.
    EXPECT_EQ(late.layer->currentPlaybackMode(), Mode(Mode::Paused{Mode::Progress{0.5}}));
    // Out of range keeps its meaning: past the end, read back clamped.
    late.layer->setCurrentProgress(2);
    // Progress 2 gives 10 + 2 * 60 = 130, past the last frame at 70. The frame is left unclamped,
    // and only reading progress limits it to 1.
    EXPECT_DOUBLE_EQ(late.layer->currentFrame(), 130);
    EXPECT_DOUBLE_EQ(late.layer->currentProgress(), 1);

    Player square(kSquare, GetParam());
    // At 30 frames per second, one second is frame 30.
    square.layer->setCurrentTime(1);
    EXPECT_DOUBLE_EQ(square.layer->currentFrame(), 30);
    EXPECT_DOUBLE_EQ(square.layer->currentTime(), 1);
    EXPECT_EQ(square.layer->currentPlaybackMode(), Mode(Mode::Paused{Mode::Time{1}}));
}

TEST_P(Timing, WithoutAnAnimationProgressAndTimeGoToFrameZero) {
    Player player(nullptr, configurationFor(optionOf(GetParam())));
    player.layer->setCurrentProgress(0.5);
    // With no animation there is no range to convert through, so the request is recorded as frame
    // 0 instead of as the progress or time that was passed in.
    EXPECT_EQ(player.layer->currentPlaybackMode(), Mode(Mode::Paused{Mode::Frame{0}}));
    player.layer->setCurrentTime(2);
    EXPECT_EQ(player.layer->currentPlaybackMode(), Mode(Mode::Paused{Mode::Frame{0}}));
    EXPECT_DOUBLE_EQ(player.layer->currentProgress(), 0);
    EXPECT_DOUBLE_EQ(player.layer->currentTime(), 0);
    EXPECT_FALSE(player.layer->isAnimationPlaying());
}

TEST_P(Timing, ALoopChangeAfterTheEndOnlyStoresTheMode) {
    Player player(kSquare, GetParam());
    CompletionRecord done;
    player.layer->playFromFrame(50, 60, std::nullopt, done.block());
    ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; }));
    player.layer->setLoopMode(TaveloLoopMode::loop());
    // Steps beyond the end give a wrongly restarted loop the chance to show itself, as a moved
    // frame, a playing state or a second completion call.
    player.driver.advance(10);
    EXPECT_FALSE(player.layer->isAnimationPlaying());
    EXPECT_DOUBLE_EQ(player.layer->currentFrame(), 60);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(player.layer->loopMode(), TaveloLoopMode::loop());
}

// Refused: nothing moves, nothing is recorded, a warning says what was wrong.
TEST_P(Timing, NonFiniteValuesFromCallersAreRefused) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    using Operation = std::function<void(TaveloAnimationLayer&)>;
    // Each entry feeds one NaN or infinity through a different entry point, including both ends of
    // a range separately, so a check missing from a single overload shows up under its own name.
    const struct {
        const char* name;
        Operation operation;
    } cases[] = {
        {"speed", [&](auto& layer) { layer.setAnimationSpeed(nan); }},
        {"frame", [&](auto& layer) { layer.setCurrentFrame(inf); }},
        {"progress", [&](auto& layer) { layer.setCurrentProgress(nan); }},
        {"time", [&](auto& layer) { layer.setCurrentTime(-inf); }},
        {"from frame", [&](auto& layer) { layer.playFromFrame(nan, 10); }},
        {"to frame", [&](auto& layer) { layer.playFromFrame(0, inf); }},
        {"from progress", [&](auto& layer) { layer.playFromProgress(nan, 1); }},
        {"to progress", [&](auto& layer) { layer.playFromProgress(std::nullopt, inf); }},
        {"pause at frame", [&](auto& layer) { layer.pause(Mode::PausedState(Mode::Frame{nan})); }},
        {"pause at progress", [&](auto& layer) { layer.pause(Mode::PausedState(Mode::Progress{inf})); }},
        {"pause at time", [&](auto& layer) { layer.pause(Mode::PausedState(Mode::Time{nan})); }},
        {"mode frame", [&](auto& layer) { layer.setPlaybackMode(Mode::Frame{nan}); }},
        {"mode progress", [&](auto& layer) { layer.setPlaybackMode(Mode::Progress{nan}); }},
        {"mode time", [&](auto& layer) { layer.setPlaybackMode(Mode::Time{inf}); }},
        {"mode from frame", [&](auto& layer) { layer.setPlaybackMode(Mode::FromFrame{0, nan}); }},
    };
    for (const auto& c : cases) {
        // A new Player for each case keeps the warning count at exactly one per operation, with
        // nothing carried over from the case before.
        Player player(kSquare, GetParam());
        TaveloAnimationLayer& layer = *player.layer;
        // Frame 12 is neither the start nor the end of the range, so a refused call that still
        // reset or moved the frame would be noticed.
        layer.setCurrentFrame(12);
        player.driver.settle();
        // Taken after settling, so it is the state just before the refused call.
        const auto recorded = layer.currentPlaybackMode();
        c.operation(layer);
        player.driver.advance(3);
        // Exactly one: silence would hide the refusal, and two would mean the same value was
        // reported at more than one level.
        EXPECT_EQ(player.log.warnings.size(), 1u) << c.name;
        EXPECT_EQ(layer.currentPlaybackMode(), recorded) << c.name;
        EXPECT_DOUBLE_EQ(layer.currentFrame(), 12) << c.name;
        EXPECT_DOUBLE_EQ(layer.animationSpeed(), 1) << c.name;
        EXPECT_FALSE(layer.isAnimationPlaying()) << c.name;
    }
}

// At speed 0 a playback holds the frame it starts from, reads as playing and never finishes;
// removing it tells the completion false.
TEST_P(Timing, AtSpeedZeroAPlaybackHoldsItsStartFrame) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    layer.setCurrentFrame(20);
    player.driver.settle();
    layer.setAnimationSpeed(0);
    CompletionRecord done;
    // From 0: the frame shown is 20 frames into the range, an offset the begin time cannot take.
    layer.playFromFrame(0, 60, TaveloLoopMode::playOnce(), done.block());
    player.driver.advance();
    const CGFloat held = layer.realtimeAnimationFrame();
    // The Core Animation root reads its frame back from its progress, within a frame.
    EXPECT_NEAR(held, 20, GetParam() == Engine::mainThread ? 1e-9 : 0.5);
    player.driver.advance(120);
    EXPECT_TRUE(layer.isAnimationPlaying());
    // Compared with the held reading rather than with 20, so that the engine's reading tolerance
    // above cannot hide a slow drift over the 120 steps.
    EXPECT_DOUBLE_EQ(layer.realtimeAnimationFrame(), held);
    EXPECT_EQ(done.calls, 0);
    // Zero is a finite speed and must be accepted without a warning, unlike the NaN refused in the
    // test above.
    for (const auto& message : player.log.warnings) ADD_FAILURE() << message;
    layer.stop();
    player.driver.advance(2);
    // The completion is checked only after stop, and two steps are allowed for it to arrive. It
    // must be called once, with false, since the playback was removed before its end.
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, false);
}

TEST_P(Timing, RespectAnimationFrameRateReachesTheRootAtAssignmentOnly) {
    Player player(kSquare, GetParam());
    player.layer->setRespectAnimationFrameRate(true);
    auto* root = dynamic_cast<RootAnimationLayer*>(player.layer->animationLayer().get());
    // The main-thread root takes the value, while the Core Animation root logs one failure saying
    // that it has no support for it.
    if (GetParam() == Engine::mainThread) {
        EXPECT_TRUE(root->respectAnimationFrameRate());
    } else {
        ASSERT_EQ(player.log.failures.size(), 1u);
        EXPECT_EQ(player.log.failures[0],
                  "The Core Animation rendering engine currently doesn't support `respectAnimationFrameRate`)");
    }
    // A root built later starts with its own default.
    player.layer->setAnimation(decodeDocument(kSquare));
    // Fetched again because the assignment replaced the root, and the earlier raw pointer does not
    // keep the old one alive.
    root = dynamic_cast<RootAnimationLayer*>(player.layer->animationLayer().get());
    EXPECT_FALSE(root->respectAnimationFrameRate());
    // The outer layer still reports true although the new root says false: the stored value is not
    // applied when a root is built, in contrast to the force display flag tested below.
    EXPECT_TRUE(player.layer->respectAnimationFrameRate());
}

TEST(MainThreadTiming, TheModelFrameStaysWhileTheFrameOnScreenMoves) {
    Player player(kSquare, Engine::mainThread);
    TaveloAnimationLayer& layer = *player.layer;
    layer.setCurrentFrame(5);
    layer.playFromFrame(0, 60);
    player.driver.advance(30);
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 5);
    // Playback begins at the current frame 5, and 30 steps of 1/60 second at 30 frames per second
    // add 15 frames, giving 20. The tolerance is one frame, written as 1/60 for progress.
    EXPECT_NEAR(layer.realtimeAnimationFrame(), 20, 1);
    EXPECT_NEAR(layer.realtimeAnimationProgress(), 20.0 / 60, 1.0 / 60);
}

TEST(MainThreadTiming, RasterizationFollowsIdleOnlyWhereItIsRefreshed) {
    Player player(kSquare, Engine::mainThread);
    TaveloAnimationLayer& layer = *player.layer;
    layer.setShouldRasterizeWhenIdle(true);
    EXPECT_TRUE(layer.animationLayer()->shouldRasterize());
    CompletionRecord done;
    layer.playFromFrame(0, 10, std::nullopt, done.block());
    // Starting a playback refreshes the setting, and since the layer is no longer idle,
    // rasterization is switched off.
    EXPECT_FALSE(layer.animationLayer()->shouldRasterize());
    ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; }));
    // Nothing refreshes it at the end of a playback.
    EXPECT_FALSE(layer.animationLayer()->shouldRasterize());
}

TEST(MainThreadTiming, TheForceDisplayFlagReachesMainThreadRootsOnly) {
    Player player(kSquare, Engine::mainThread);
    player.layer->setMainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame(true);
    auto* root = dynamic_cast<MainThreadAnimationLayer*>(player.layer->animationLayer().get());
    EXPECT_TRUE(root->forceDisplayUpdateOnEachFrame());
    player.layer->setAnimation(decodeDocument(kSquare));
    root = dynamic_cast<MainThreadAnimationLayer*>(player.layer->animationLayer().get());
    // A second root has to be looked at, since the first one only proves that the setter forwards
    // to a root that already exists.
    EXPECT_TRUE(root->forceDisplayUpdateOnEachFrame()) << "given when the root is built";
}

// A finished main-thread playback stays on the frame it ended on, whichever way it ran.
TEST(MainThreadTiming, AFinishedPlaybackStaysOnTheFrameItEndedOn) {
    // All cases start at frame 30, inside the range from 10 to 50, so that either end differs from
    // the start. Forward play ends on 50; the reversed speed and the backwards repeats end on 10.
    const struct {
        const char* name;
        CGFloat speed;
        TaveloLoopMode loop;
        CGFloat ended;
    } cases[] = {
        {"forward", 1, TaveloLoopMode::playOnce(), 50},
        {"speed -1", -1, TaveloLoopMode::playOnce(), 10},
        {"repeatBackwards(1)", 1, TaveloLoopMode::repeatBackwards(1), 10},
        {"repeatBackwards(2) at speed -1", -1, TaveloLoopMode::repeatBackwards(2), 10},
    };
    for (const auto& c : cases) {
        Player player(kSquare, Engine::mainThread);
        TaveloAnimationLayer& layer = *player.layer;
        layer.setCurrentFrame(30);
        layer.setAnimationSpeed(c.speed);
        CompletionRecord done;
        layer.playFromFrame(10, 50, c.loop, done.block());
        CGFloat lastShown = 30;
        ASSERT_TRUE(player.advanceUntil([&] {
            // Sampled only until the completion fires, so it keeps the last frame seen while still
            // playing. Comparing it with the final model frame, within one frame, reveals a
            // visible jump when the animation is removed.
            if (done.calls == 0) lastShown = layer.realtimeAnimationFrame();
            return done.calls > 0;
        })) << c.name;
        EXPECT_EQ(done.finished, true) << c.name;
        EXPECT_DOUBLE_EQ(layer.currentFrame(), c.ended) << c.name;
        EXPECT_NEAR(lastShown, c.ended, 1) << c.name << ": no jump at the end";
        // With no animation left on the layer, the final frame must come from the model value and
        // not from an animation still holding it.
        EXPECT_TRUE(layer.animationLayer()->animationKeys().empty()) << c.name;
    }
}

TEST(MainThreadTiming, AFrameRateWithoutADurationPlaysNothing) {
    // Dividing 60 frames by these rates gives an infinite, a negative (-2 s), a zero and a NaN
    // duration, none of which can be played.
    for (const double framerate : {0.0, -30.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        // The frame rate is changed on a copy, leaving the decoded document as it was.
        auto animation = std::make_shared<TaveloAnimation>(*decodeDocument(kSquare));
        animation->framerate = framerate;
        Player player(animation, configurationFor(RenderingEngineOption::mainThread));
        TaveloAnimationLayer& layer = *player.layer;
        layer.setCurrentFrame(12);
        CompletionRecord done;
        layer.playFromFrame(0, 60, std::nullopt, done.block());
        // Checked before the driver advances: the completion is told false during the call to
        // playFromFrame itself, so a caller waiting for it is not left hanging.
        EXPECT_EQ(done.calls, 1) << framerate;
        EXPECT_EQ(done.finished, false) << framerate;
        EXPECT_FALSE(layer.isAnimationPlaying()) << framerate;
        EXPECT_TRUE(layer.animationLayer()->animationKeys().empty()) << framerate;
        player.driver.advance(3);
        EXPECT_DOUBLE_EQ(layer.currentFrame(), 12) << framerate;
        ASSERT_EQ(player.log.warnings.size(), 1u) << framerate;
        // std::to_string prints six decimals, so the text searched for is, for example, "frame
        // rate (-30.000000)".
        EXPECT_NE(player.log.warnings[0].find("frame rate (" + std::to_string(framerate) + ")"), std::string::npos)
            << player.log.warnings[0];
    }
}

} // namespace
} // namespace tavelo::test
