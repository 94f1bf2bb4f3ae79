// TaveloAnimationLayer: what a running playback does while the application is in the background.
#include "tavelo/playback/TaveloAnimationLayer.hpp"

#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"

namespace tavelo {

bool TaveloAnimationLayer::isMainThreadEngineInUse() const {
    if (const auto engine = configuration_.renderingEngine.specificEngine()) {
        return *engine == RenderingEngine::mainThread;
    }
    return root_ && !coreAnimationRoot_;
}

TaveloBackgroundBehavior TaveloAnimationLayer::backgroundBehavior() const {
    // Core Animation plays on at no cost to the application; the main-thread engine would
    // redraw every frame while nobody sees it.
    const bool coreAnimation = configuration_.renderingEngine == RenderingEngineOption::coreAnimation ||
                               (configuration_.renderingEngine.isAutomatic() && coreAnimationRoot_);
    const TaveloBackgroundBehavior behavior = backgroundBehavior_.value_or(
        defaultBackgroundBehavior(coreAnimation ? RenderingEngine::coreAnimation : RenderingEngine::mainThread));
    if (isMainThreadEngineInUse() && backgroundBehavior_ == TaveloBackgroundBehavior::continuePlaying) {
        logger_->assertionFailure(LogMessage::continuePlayingWithMainThreadEngine);
    }
    return behavior;
}

void TaveloAnimationLayer::updateAnimationForBackgroundState() {
    if (!animationContext_) return;
    const AnimationContext context = *animationContext_;
    switch (backgroundBehavior()) {
        case TaveloBackgroundBehavior::stop:
            removePlaybackAnimation();
            applyFrame(context.playFrom);
            break;
        case TaveloBackgroundBehavior::pause:
            removePlaybackAnimation();
            break;
        case TaveloBackgroundBehavior::pauseAndRestore:
            // Parked: nothing is reported now, the foreground restarts it with the same block.
            if (context.closure) context.closure->ignoreDelegate = true;
            removePlaybackAnimation();
            animationContext_ = context;
            break;
        case TaveloBackgroundBehavior::forceFinish:
            removePlaybackAnimation();
            applyFrame(context.playTo);
            break;
        case TaveloBackgroundBehavior::continuePlaying:
            break;
    }
}

void TaveloAnimationLayer::updateAnimationForForegroundState(bool wasWaitingToPlayAnimation) {
    if (!animationContext_) return;
    if (wasWaitingToPlayAnimation) {
        AnimationContext context = *animationContext_;
        // A delegate silenced by a parked playback would swallow the completion: its block goes
        // on with a new delegate. An active one is reused.
        if (context.closure && context.closure->ignoreDelegate) {
            context.closure = std::make_shared<AnimationCompletionDelegate>(context.closure->completionBlock);
        }
        installPlaybackAnimation(std::move(context));
    } else if (backgroundBehavior() == TaveloBackgroundBehavior::pauseAndRestore) {
        restartRunningAnimation();
    }
}

} // namespace tavelo
