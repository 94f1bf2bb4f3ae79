/*
 * Checks what an animation layer does with its playback when it is sent to the background and
 * brought back, for several background behaviours and on both engines. A test sets the behaviour,
 * starts a playback, advances the driver, then calls updateAnimationForBackgroundState and later
 * updateAnimationForForegroundState. The outcome is read from the current frame, the playback mode
 * and the completion record, which tells how often the block ran and with what result.
 */
#include "PlaybackTestSupport.hpp"

namespace tavelo::test {
namespace {

using Behavior = TaveloBackgroundBehavior;

TEST(AnimationLayerBackground, TheDefaultFollowsTheEngineInUse) {
    Player automatic(kSquare, Engine::coreAnimation);
    automatic.layer->setConfiguration(configurationFor(RenderingEngineOption::automatic));
    EXPECT_EQ(automatic.layer->backgroundBehavior(), Behavior::continuePlaying);
    // After a fallback the main-thread engine is in use.
    Player fellBack(decodeDocument(fixtureText("text.json")), configurationFor(RenderingEngineOption::automatic));
    EXPECT_EQ(fellBack.layer->backgroundBehavior(), Behavior::pauseAndRestore);
    // With nothing loaded, `automatic` gives the main-thread default, whereas an explicit choice
    // of Core Animation already counts without an animation.
    Player empty(nullptr, configurationFor(RenderingEngineOption::automatic));
    EXPECT_EQ(empty.layer->backgroundBehavior(), Behavior::pauseAndRestore);
    Player coreAnimation(nullptr, configurationFor(RenderingEngineOption::coreAnimation));
    EXPECT_EQ(coreAnimation.layer->backgroundBehavior(), Behavior::continuePlaying);
    EXPECT_TRUE(automatic.log.failures.empty());
}

TEST(AnimationLayerBackground, ContinuePlayingOnTheMainThreadEngineAssertsAtEveryReadAndKeepsPlaying) {
    Player player(kSquare, Engine::mainThread);
    TaveloAnimationLayer& layer = *player.layer;
    layer.setBackgroundBehavior(Behavior::continuePlaying);
    EXPECT_EQ(layer.backgroundBehavior(), Behavior::continuePlaying);
    EXPECT_EQ(layer.backgroundBehavior(), Behavior::continuePlaying);
    // Setting the behaviour logs nothing; the two reads above log one failure each. The ASSERT
    // guards the index on the next line.
    ASSERT_EQ(player.log.failures.size(), 2u);
    EXPECT_EQ(player.log.failures[0], LogMessage::continuePlayingWithMainThreadEngine);
    layer.playFromFrame(0, 60);
    layer.updateAnimationForBackgroundState();
    player.driver.advance(3);
    EXPECT_TRUE(layer.isAnimationPlaying());
    // Starting, going to the background and advancing add just one more failure between them.
    EXPECT_EQ(player.log.failures.size(), 3u);
}

// The engine is the parameter, so every TEST_P below runs once on each engine and its expected
// values must hold for both.
class BackgroundEngines : public ::testing::TestWithParam<Engine> {};

INSTANTIATE_TEST_SUITE_P(Background, BackgroundEngines, ::testing::Values(Engine::coreAnimation, Engine::mainThread),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// Parked in the background, restarted from the frame reached in the foreground, reported once.
TEST_P(BackgroundEngines, PauseAndRestoreCompletesOnceWithTrue) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    layer.setBackgroundBehavior(Behavior::pauseAndRestore);
    CompletionRecord done;
    layer.playFromFrame(0, 60, std::nullopt, done.block());
    player.driver.advance(50);
    const auto recorded = layer.currentPlaybackMode();
    layer.updateAnimationForBackgroundState();
    // Fifty steps brought playback to about frame 25, half a frame a step. Thirty more would carry
    // a running playback to about 40, so a frame still near 25 shows that it was parked.
    player.driver.advance(30);
    EXPECT_EQ(done.calls, 0);
    EXPECT_FALSE(layer.isAnimationPlaying());
    const CGFloat parked = layer.currentFrame();
    EXPECT_NEAR(parked, 25, 1.5);
    layer.updateAnimationForForegroundState(false);
    player.driver.advance();
    EXPECT_NEAR(layer.realtimeAnimationFrame(), parked + 0.5, 1);
    ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; }));
    // Further steps after the first report give a second one the chance to appear before the count
    // is checked.
    player.driver.advance(3);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, true);
    EXPECT_EQ(layer.currentPlaybackMode(), recorded);
}

// The running range's own ends, not the animation's.
TEST_P(BackgroundEngines, StopAndForceFinishShowTheEndsOfTheRunningRange) {
    // The range 10 to 50 lies inside the animation, and twenty steps bring playback to about frame
    // 20, so neither expected frame is reached by chance.
    const struct {
        const char* name;
        Behavior behavior;
        CGFloat shown;
    } cases[] = {{"stop", Behavior::stop, 10}, {"forceFinish", Behavior::forceFinish, 50}};
    for (const auto& c : cases) {
        Player player(kSquare, GetParam());
        TaveloAnimationLayer& layer = *player.layer;
        layer.setBackgroundBehavior(c.behavior);
        CompletionRecord done;
        layer.playFromFrame(10, 50, std::nullopt, done.block());
        player.driver.advance(20);
        layer.updateAnimationForBackgroundState();
        player.driver.advance(2);
        EXPECT_DOUBLE_EQ(layer.currentFrame(), c.shown) << c.name;
        EXPECT_EQ(done.calls, 1) << c.name;
        // Even forceFinish, which shows the last frame of the range, reports that the playback did
        // not finish.
        EXPECT_EQ(done.finished, false) << c.name;
        layer.updateAnimationForForegroundState(false);
        player.driver.advance(2);
        EXPECT_FALSE(layer.isAnimationPlaying()) << c.name;
    }
}

// The stored delegate was silenced when the playback was parked: the completion goes on with a
// new delegate instead of being lost.
TEST_P(BackgroundEngines, AWaitingReinstallAfterParkingStillCompletes) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    layer.setBackgroundBehavior(Behavior::pauseAndRestore);
    CompletionRecord done;
    layer.playFromFrame(0, 30, std::nullopt, done.block());
    player.driver.advance(10);
    layer.updateAnimationForBackgroundState();
    // Follows the parking with no driver step between them, and passes true where the tests above
    // pass false.
    layer.updateAnimationForForegroundState(true);
    ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; }));
    player.driver.advance(3);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, true);
}

TEST_P(BackgroundEngines, WithoutAPlaybackBackgroundAndForegroundDoNothing) {
    Player player(kSquare, GetParam());
    TaveloAnimationLayer& layer = *player.layer;
    layer.setCurrentFrame(12);
    const auto recorded = layer.currentPlaybackMode();
    // The behaviours run in turn on one layer, so each must also leave frame 12 and the recorded
    // mode intact for the next.
    for (const Behavior behavior : {Behavior::stop, Behavior::forceFinish, Behavior::pauseAndRestore}) {
        layer.setBackgroundBehavior(behavior);
        layer.updateAnimationForBackgroundState();
        layer.updateAnimationForForegroundState(true);
        player.driver.advance();
        EXPECT_DOUBLE_EQ(layer.currentFrame(), 12);
        EXPECT_FALSE(layer.isAnimationPlaying());
        EXPECT_EQ(layer.currentPlaybackMode(), recorded);
    }
}

} // namespace
} // namespace tavelo::test
