// TaveloAnimationLayer: frame, progress and time, as the model value and as the value on screen;
// speed and loop changes, which restart a running playback; the flags handed to the root.
#include "tavelo/playback/TaveloAnimationLayer.hpp"

#include "platform/quartzcore/CATransaction.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"

#include <cmath>

namespace tavelo {

// Gate for the numeric setters: NaN and both infinities are logged and refused, and the caller
// returns with its state and any running playback untouched.
bool TaveloAnimationLayer::acceptsFinite(double value, std::string_view what) const {
    if (std::isfinite(value)) return true;
    // The message is built inside the lambda, so the strings cost nothing unless the logger calls
    // it. It captures by reference and is therefore valid only until this function returns.
    logger_->warn(
        [&] { return "Ignored a " + std::string(what) + " that is not finite (" + std::to_string(value) + ")"; });
    return false;
}

// MARK: - Frame, progress, time

CGFloat TaveloAnimationLayer::currentFrame() const { return root_ ? root_->currentFrame() : 0; }

void TaveloAnimationLayer::setCurrentFrame(CGFloat frame) {
    if (!acceptsFinite(frame, "frame")) return;
    // Playback is cancelled before the frame is applied; a running animation would otherwise go on
    // driving the frame on screen over the one set here.
    cancelPlaybackAnimation();
    applyFrame(frame);
    recordPausedAtRootFrame();
}

void TaveloAnimationLayer::recordPausedAtRootFrame() {
    // The frame is read back from the root instead of taken from the caller, so the recorded mode
    // matches what the root reports. Without a root it records frame 0.
    currentPlaybackMode_ = TaveloPlaybackMode::Paused{TaveloPlaybackMode::Frame{currentFrame()}};
}

CGFloat TaveloAnimationLayer::currentProgress() const {
    if (!animation_) return 0;
    return animation_->progressTimeForFrame(currentFrame(), true);
}

void TaveloAnimationLayer::setCurrentProgress(CGFloat progress) {
    if (!acceptsFinite(progress, "progress")) return;
    // Progress cannot be mapped to a frame without an animation, so the layer goes to frame 0 and
    // the recorded mode is a frame, not the progress passed in.
    if (!animation_) {
        setCurrentFrame(0);
        return;
    }
    setCurrentFrame(animation_->frameTimeForProgress(progress));
    // setCurrentFrame has just recorded a paused frame; this replaces it with the progress the
    // caller asked for, so it has to come second.
    currentPlaybackMode_ = TaveloPlaybackMode::Paused{TaveloPlaybackMode::Progress{progress}};
}

double TaveloAnimationLayer::currentTime() const {
    if (!animation_) return 0;
    return animation_->timeForFrame(currentFrame());
}

void TaveloAnimationLayer::setCurrentTime(double time) {
    if (!acceptsFinite(time, "time")) return;
    if (!animation_) {
        setCurrentFrame(0);
        return;
    }
    setCurrentFrame(animation_->frameTimeForTime(time));
    // As with progress, this must follow setCurrentFrame, which would otherwise leave the pause
    // recorded as a frame.
    currentPlaybackMode_ = TaveloPlaybackMode::Paused{TaveloPlaybackMode::Time{time}};
}

bool TaveloAnimationLayer::isAnimationPlaying() const {
    if (!root_) return false;
    // A root that can answer for itself is believed; an empty answer means the playback animation
    // has to be looked up by its key on the layer.
    if (const auto answer = root_->isAnimationPlaying()) return *answer;
    return rootLayer_->animation(playbackAnimationKey()) != nullptr;
}

CGFloat TaveloAnimationLayer::realtimeAnimationFrame() const {
    if (!root_) return 0;
    // The Core Animation root reads its own presentation; the main-thread root's presentation
    // carries the animated "currentFrame".
    if (isAnimationPlaying() && !coreAnimationRoot_) {
        // Without a presentation layer, or without a number under the key, control falls through
        // to the model frame below.
        if (const auto presentation = rootLayer_->presentation()) {
            if (const auto frame = presentation->value(MainThreadAnimationLayer::kCurrentFrameKey).number()) {
                return *frame;
            }
        }
    }
    return root_->currentFrame();
}

CGFloat TaveloAnimationLayer::realtimeAnimationProgress() const {
    if (!animation_) return 0;
    return animation_->progressTimeForFrame(realtimeAnimationFrame(), true);
}

// MARK: - Speed, loop and flags

void TaveloAnimationLayer::setAnimationSpeed(CGFloat speed) {
    if (!acceptsFinite(speed, "speed")) return;
    animationSpeed_ = speed;
    // A running playback is installed again so that it takes up the new speed; with no playback
    // context this does nothing and the value waits for the next one.
    restartRunningAnimation();
}

void TaveloAnimationLayer::setLoopMode(TaveloLoopMode loopMode) {
    loopMode_ = loopMode;
    restartRunningAnimation();
}

void TaveloAnimationLayer::setRespectAnimationFrameRate(bool respect) {
    respectAnimationFrameRate_ = respect;
    if (root_) root_->setRespectAnimationFrameRate(respect);
}

void TaveloAnimationLayer::setMainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame(bool force) {
    mainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame_ = force;
    // The flag is kept under any engine but handed only to a main-thread root.
    if (mainThreadRoot_) mainThreadRoot_->setForceDisplayUpdateOnEachFrame(force);
}

void TaveloAnimationLayer::setShouldRasterizeWhenIdle(bool rasterize) {
    shouldRasterizeWhenIdle_ = rasterize;
    refreshRasterization();
}

// MARK: - Internal

void TaveloAnimationLayer::applyFrame(CGFloat frame) {
    CATransaction::begin();
    // The root may change before the commit completes: the update goes to the root there is then.
    CATransaction::setCompletionBlock([layer = std::static_pointer_cast<TaveloAnimationLayer>(shared_from_this())] {
        // The block holds the layer strongly, so the layer lives until the transaction completes.
        if (layer->root_) layer->root_->forceDisplayUpdate();
    });
    // Without this, changing the frame could start an implicit animation towards it instead of a
    // jump.
    CATransaction::setDisableActions(true);
    if (root_) root_->setCurrentFrame(frame);
    CATransaction::commit();
}

void TaveloAnimationLayer::restartRunningAnimation() {
    if (!animationContext_) return;
    // A copy, so the range and delegate stay usable below even if the member is reset or replaced.
    const AnimationContext context = *animationContext_;
    // A playback that has already finished is not started again by a change of speed or loop mode;
    // its context is dropped.
    if (context.closure && context.closure->animationState == AnimationContextState::complete) {
        animationContext_.reset();
        return;
    }
    // Set before the animation is removed, because removal makes Core Animation tell the delegate
    // that it stopped. The completion block moves on to the new delegate and must not run for this
    // internal restart.
    if (context.closure) context.closure->ignoreDelegate = true;
    auto delegate = std::make_shared<AnimationCompletionDelegate>(context.closure ? context.closure->completionBlock
                                                                                  : Completion{});
    // Read before the removal below, since the animated value on screen goes away with the
    // animation. Setting it on the root keeps the picture from jumping.
    const CGFloat frame = realtimeAnimationFrame();
    if (root_) {
        rootLayer_->removeAnimation(playbackAnimationKey());
        root_->setCurrentFrame(frame);
    }
    installPlaybackAnimation(
        AnimationContext{context.playFrom, context.playTo, context.framerate, std::move(delegate)});
}

void TaveloAnimationLayer::refreshRasterization() {
    if (!root_) return;
    const bool playing = isAnimationPlaying();
    // A rasterized layer is cached as a bitmap, which would have to be redrawn for each changed
    // frame, so the setting applies only while nothing plays.
    rootLayer_->setShouldRasterize(playing ? false : shouldRasterizeWhenIdle_);
}

} // namespace tavelo
