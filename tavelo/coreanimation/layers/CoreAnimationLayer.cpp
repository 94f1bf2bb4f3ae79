/*
 * Runs playback for the root of the layer tree, which make builds once from the document. Playing,
 * pausing or scrubbing queues a configuration, and display later applies it by removing the old
 * animations and installing new ones through the tree. A paused frame is shown at speed 0 by
 * moving the root's time offset, so scrubbing within an applied paused set-up needs no rebuild. A
 * progress animation on the root tells the current frame and whether playback is still running.
 * Provider changes either update the affected layers in place or rebuild the animations at the
 * same frame.
 */
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"

#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CAMediaTiming.hpp"
#include "tavelo/coreanimation/animations/CAAnimation+wrappedForPlayback.hpp"
#include "tavelo/coreanimation/layers/CALayer+buildLayerHierarchy.hpp"
#include "tavelo/coreanimation/layers/ImageLayer.hpp"
#include "tavelo/coreanimation/layers/PreCompLayer.hpp"
#include "tavelo/coreanimation/layers/TextLayer.hpp"

#include <cfloat>
#include <cmath>
#include <limits>

namespace tavelo {

namespace {

// Every layer below `layer` through its sublayers (not masks), depth first.
void collectSublayers(const CALayer& layer, std::vector<std::shared_ptr<CALayer>>& into) {
    for (const auto& sublayer : layer.sublayers()) {
        // A layer is listed before the layers inside it.
        into.push_back(sublayer);
        collectSublayers(*sublayer, into);
    }
}

std::vector<std::shared_ptr<CALayer>> allSublayers(const CALayer& layer) {
    std::vector<std::shared_ptr<CALayer>> layers;
    collectSublayers(layer, layers);
    return layers;
}

// The layers below time-remapped precompositions.
std::size_t timeRemappedLayerCount(const CALayer& layer) {
    std::size_t count = 0;
    for (const auto& sublayer : layer.sublayers()) {
        const auto* precomp = dynamic_cast<const PreCompLayer*>(sublayer.get());
        if (precomp && precomp->preCompLayer()->timeRemapping) {
            // The search stops at a remapped precomposition, so one nested inside another is not
            // counted twice: 5 layers below the outer one, 2 of them below the inner one, count as
            // 5. The remapped precomposition itself is not part of its count.
            count += allSublayers(*sublayer).size();
        } else {
            count += timeRemappedLayerCount(*sublayer);
        }
    }
    return count;
}

} // namespace

// Closures cannot be compared, so just their presence counts. Two paused configurations are equal
// although each holds a completion delegate of its own, and this is what lets setCurrentFrame
// recognise a paused set-up that is already applied.
bool operator==(const CoreAnimationLayer::AnimationConfiguration& a, const CoreAnimationLayer::AnimationConfiguration& b) {
    const auto hasBlock = [](const AnimationContext& context) {
        return context.closure && static_cast<bool>(context.closure->completionBlock);
    };
    return a.animationContext.playTo == b.animationContext.playTo &&
           a.animationContext.playFrom == b.animationContext.playFrom &&
           a.animationContext.framerate == b.animationContext.framerate &&
           hasBlock(a.animationContext) == hasBlock(b.animationContext) &&
           a.timingConfiguration == b.timingConfiguration &&
           static_cast<bool>(a.recordHierarchyKeypath) == static_cast<bool>(b.recordHierarchyKeypath);
}

std::shared_ptr<CoreAnimationLayer> CoreAnimationLayer::make(std::shared_ptr<const TaveloAnimation> animation,
                                                             std::shared_ptr<AnimationImageProvider> imageProvider,
                                                             std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                                             std::shared_ptr<AnimationFontProvider> fontProvider,
                                                             bool maskAnimationToBounds, CompatibilityTracker::Mode mode,
                                                             std::shared_ptr<TaveloLogger> logger) {
    // Every animation is timed in seconds of the document's frames: without a usable rate or
    // range no time exists.
    if (!(animation->framerate > 0) || !std::isfinite(animation->framerate)) {
        throw InvalidAnimationError("The animation's frame rate (" + std::to_string(animation->framerate) +
                                    ") must be positive and finite");
    }
    if (!std::isfinite(animation->startFrame) || !std::isfinite(animation->endFrame)) {
        throw InvalidAnimationError("The animation's frame range (" + std::to_string(animation->startFrame) + " to " +
                                    std::to_string(animation->endFrame) + ") must be finite");
    }
    auto root = std::make_shared<CoreAnimationLayer>(std::move(animation), std::move(imageProvider),
                                                     std::move(textProvider), std::move(fontProvider), mode,
                                                     std::move(logger));
    root->setMasksToBounds(maskAnimationToBounds);
    // Read through the root, as `animation` was moved into it above.
    root->setBounds(root->animation_->bounds());
    // Done here and not in the constructor, because adding sublayers needs the root to be owned by
    // a shared pointer first. A build failure leaves through make, and no root is returned.
    root->buildSublayerTree();
    return root;
}

// `logger` is copied into the store and the tracker and moved into `logger_` last. Members are
// initialised in the order of their declaration, so `logger_` has to be declared after those two.
CoreAnimationLayer::CoreAnimationLayer(std::shared_ptr<const TaveloAnimation> animation,
                                       std::shared_ptr<AnimationImageProvider> imageProvider,
                                       std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                       std::shared_ptr<AnimationFontProvider> fontProvider,
                                       CompatibilityTracker::Mode mode, std::shared_ptr<TaveloLogger> logger)
    : imageProvider_(std::move(imageProvider)), textProvider_(std::move(textProvider)),
      fontProvider_(std::move(fontProvider)), animation_(std::move(animation)),
      valueProviderStore_(std::make_shared<ValueProviderStore>(logger)),
      compatibilityTracker_(std::make_shared<CompatibilityTracker>(mode, logger)), logger_(std::move(logger)) {}

// The copy shares the document, providers, store and tracker with its source. The pending
// configuration, the playback state and the start time are not taken over, so a copy cannot answer
// for the playback as the source does.
CoreAnimationLayer::CoreAnimationLayer(InitLayer tag, const CALayer& layer) : BaseAnimationLayer(tag, layer) {
    if (const auto* other = dynamic_cast<const CoreAnimationLayer*>(&layer)) {
        animation_ = other->animation_;
        currentAnimationConfiguration_ = other->currentAnimationConfiguration_;
        imageProvider_ = other->imageProvider_;
        textProvider_ = other->textProvider_;
        fontProvider_ = other->fontProvider_;
        didSetUpAnimation = other->didSetUpAnimation;
        compatibilityTracker_ = other->compatibilityTracker_;
        logger_ = other->logger_;
        valueProviderStore_ = other->valueProviderStore_;
    }
}

std::shared_ptr<CALayer> CoreAnimationLayer::clonePresentation() const {
    return std::make_shared<CoreAnimationLayer>(InitLayer{}, *this);
}

// Made anew on each call, so it holds the providers set at that moment.
LayerContext CoreAnimationLayer::rootLayerContext() const {
    LayerContext context;
    context.animation = animation_;
    context.imageProvider = imageProvider_;
    context.textProvider = textProvider_;
    context.fontProvider = fontProvider_;
    context.compatibilityTracker = compatibilityTracker_;
    context.layerName = std::string(kRootLayerName);
    return context;
}

void CoreAnimationLayer::buildSublayerTree() {
    buildLayerHierarchy(*this, animation_->layers, rootLayerContext());
    // Comes after the build because it counts the layers that were really made.
    checkTimeRemappingCost();
}

void CoreAnimationLayer::checkTimeRemappingCost() {
    const std::size_t layers = timeRemappedLayerCount(*this);
    const double span = (animation_->endFrame - animation_->startFrame) / animation_->framerate * animation_->framerate;
    // A range that runs backwards has no frames to pay for.
    const std::size_t frames = span >= 1 ? static_cast<std::size_t>(std::min(span, 1e18)) : 0;
    // Also keeps zero out of the division below.
    if (layers == 0 || frames == 0) return;
    // layers × frames > the limit, without overflow.
    if (layers > kMaxTimeRemappingCost / frames ||
        (layers == kMaxTimeRemappingCost / frames && layers * frames > kMaxTimeRemappingCost)) {
        rootLayerContext().reportCompatibilityIssue(CompatibilityMessage::manyTimeRemappingLayers(layers, frames));
    }
}

CGFloat CoreAnimationLayer::animationProgress() const {
    return value(kProgressKey).number().value_or(0);
}

// Nothing is applied yet: display does that. A second call before then replaces the first, whose
// configuration is never installed.
void CoreAnimationLayer::playAnimation(AnimationConfiguration configuration, PlaybackState playbackState) {
    pendingAnimationConfiguration_ = PendingConfiguration{std::move(configuration), playbackState};
    setNeedsDisplay();
}

std::optional<CoreAnimationLayer::PlaybackState> CoreAnimationLayer::playbackState() const {
    // The queued state wins, so a caller that has just asked to play or pause sees the new state
    // before it is displayed.
    if (pendingAnimationConfiguration_) return pendingAnimationConfiguration_->playbackState;
    return currentPlaybackState_;
}

CoreAnimationLayer::AnimationConfiguration CoreAnimationLayer::pausedConfiguration() const {
    AnimationConfiguration configuration;
    // One frame beyond the end, so that the end frame lies inside the animations and not on their
    // edge: a document of frames 0 to 60 at 30 frames per second is paused at 2 s at the latest
    // frame, while the range runs to 61.
    configuration.animationContext = AnimationContext{animation_->startFrame, animation_->endFrame + 1,
                                                      animation_->framerate,
                                                      std::make_shared<AnimationCompletionDelegate>()};
    // At speed 0 the clock of the layer stands still, and its time offset alone picks the moment
    // shown.
    configuration.timingConfiguration = CAMediaTimingConfiguration{false, 0, 0, 0};
    return configuration;
}

void CoreAnimationLayer::setCurrentFrame(CGFloat frame) {
    AnimationConfiguration configuration = pausedConfiguration();
    // With the paused animations in place, moving the time offset is enough. A queued
    // configuration rules this out, since it would be applied afterwards with its own state. A
    // configuration that records keypaths does not compare equal and is rebuilt.
    if (!pendingAnimationConfiguration_ && currentAnimationConfiguration_ == configuration) {
        setCurrentPlaybackState(PlaybackState::paused(frame));
        return;
    }
    playAnimation(std::move(configuration), PlaybackState::paused(frame));
}

CGFloat CoreAnimationLayer::currentFrame() const {
    if (const auto state = playbackState(); state && state->pausedFrame) return *state->pausedFrame;
    // The progress animation removes itself on completion, so a missing one is taken as a playback
    // that has reached its last frame.
    if (!CALayer::animation(kProgressKey) && currentAnimationConfiguration_) {
        return currentAnimationConfiguration_->animationContext.playTo;
    }
    const auto presented = presentation();
    // The running value lives in the presentation copy; without one the model value is used, or 0
    // if that is unset.
    const CGFloat progress = presented ? presented->value(kProgressKey).number().value_or(0) : animationProgress();
    // Progress counts over the whole document: 0.25 of frames 0 to 120 is frame 30.
    return animation_->startFrame + (animation_->endFrame - animation_->startFrame) * progress;
}

void CoreAnimationLayer::setCurrentPlaybackState(std::optional<PlaybackState> state) {
    const std::optional<PlaybackState> old = currentPlaybackState_;
    currentPlaybackState_ = state;
    // Reads the queued state first. While display applies a configuration the queue is already
    // empty, so this is then the state just stored.
    const std::optional<PlaybackState> now = playbackState();
    if (now == old) return;
    if (now && now->pausedFrame) {
        // Frame 45 of a document that starts at 15 with 30 frames per second gives an offset of 1
        // s.
        setTimeOffset((*now->pausedFrame - animation_->startFrame) / animation_->framerate);
    } else {
        setTimeOffset(0);
    }
}

void CoreAnimationLayer::display() {
    if (!pendingAnimationConfiguration_) return;
    // Taken out of the queue before anything is applied, so that state queries during the set-up
    // see the current state, and a playback requested by a callback below stays queued instead of
    // being cleared.
    PendingConfiguration pending = std::move(*pendingAnimationConfiguration_);
    if (pendingAnimationConfigurationModification_) pendingAnimationConfigurationModification_(pending.animationConfiguration);
    // The modification serves one set-up; the next one runs without it.
    pendingAnimationConfigurationModification_ = nullptr;
    pendingAnimationConfiguration_.reset();

    setUpError_ = nullptr;
    try {
        applyAnimationConfiguration(pending.animationConfiguration);
    } catch (const CompatibilityTracker::Error& error) {
        // The requested state is stored even though the set-up broke off, so later queries and
        // rebuilds start from the frame that was asked for. The callback gets just the issue that
        // stopped the set-up.
        setCurrentPlaybackState(pending.playbackState);
        if (didSetUpAnimation) didSetUpAnimation({error.encounteredCompatibilityIssue()});
        return;
    } catch (const std::exception& error) {
        // Not dropped: the set-up did not happen, whatever issues were found before it failed.
        setUpError_ = std::current_exception();
        logger_->assertionFailure([&] { return std::string("Animation set-up failed: ") + error.what(); });
    }
    setCurrentPlaybackState(pending.playbackState);
    // After a failure of another kind both callbacks run, the failure first, then the one with the
    // issues collected so far.
    if (setUpError_ && didFailToSetUpAnimation) didFailToSetUpAnimation(setUpError_);
    if (didSetUpAnimation) didSetUpAnimation(compatibilityTracker_->issues());
    compatibilityTracker_->takeIssues();
}

void CoreAnimationLayer::layoutSublayers() {
    BaseAnimationLayer::layoutSublayers();
    // From here on, shows the first frame of a layer nobody has played yet. Without this test, the
    // layout forced during a set-up would queue a paused configuration over the one being applied.
    if (pendingAnimationConfiguration_ || currentAnimationConfiguration_) return;
    // Waits for a size; one dimension above zero is enough.
    if (bounds().size.width == 0 && bounds().size.height == 0) return;
    setCurrentFrame(animation_->startFrame + (animation_->endFrame - animation_->startFrame) * animationProgress());
}

void CoreAnimationLayer::applyAnimationConfiguration(const AnimationConfiguration& configuration) {
    removeAllPlaybackAnimations();
    // Set after the removal, which clears it, and before the layout and the progress animation,
    // which both read it. If a builder throws later, it stays set.
    currentAnimationConfiguration_ = configuration;

    LayerAnimationContext context;
    context.animation = animation_;
    context.timingConfiguration = configuration.timingConfiguration;
    context.startFrame = configuration.animationContext.playFrom;
    context.endFrame = configuration.animationContext.playTo;
    context.valueProviderStore = valueProviderStore_;
    context.compatibilityTracker = compatibilityTracker_;
    context.logger = logger_;
    context.loggingState = loggingState_;
    context.textProvider = textProvider_;
    context.recordHierarchyKeypath = configuration.recordHierarchyKeypath;

    // Sizes must be settled before animations are built, as the layers below measure their anchor
    // points in them.
    layoutIfNeeded();
    // A layer's speed also governs the time of everything below it, so setting it on the root
    // covers the tree.
    setSpeed(configuration.timingConfiguration.speed);
    addProgressAnimation(context);
    animationStartedAt_ = CACurrentMediaTime();
    // The root's own animation is already added, so the walk starts at its sublayers.
    for (const auto& layer : sublayers()) {
        if (auto* animationLayer = dynamic_cast<AnimationLayer*>(layer.get())) animationLayer->installAnimations(context);
    }
}

// The animation draws nothing. Its value gives the current frame, its presence shows that playback
// is running, and its group carries the completion closure.
void CoreAnimationLayer::addProgressAnimation(const LayerAnimationContext& context) {
    auto progress = CABasicAnimation::make(std::string(kProgressKey));
    progress->fromValue = 0.0;
    progress->toValue = 1.0;
    auto group = wrappedForPlayback(progress, context, *this);
    if (currentAnimationConfiguration_) group->delegate = currentAnimationConfiguration_->animationContext.closure;
    // currentFrame and isAnimationPlaying rely on the group vanishing when playback ends.
    group->removedOnCompletion = true;
    add(group, std::string(kProgressKey));
}

void CoreAnimationLayer::removeAllPlaybackAnimations() {
    currentAnimationConfiguration_.reset();
    // Also returns the time offset to 0. Because the state is now empty, pausing at the same frame
    // again counts as a change and sets the offset anew.
    setCurrentPlaybackState(std::nullopt);
    animationStartedAt_.reset();
    removeAllAnimations();
    for (const auto& layer : allSublayers(*this)) layer->removeAllAnimations();
}

std::optional<bool> CoreAnimationLayer::isAnimationPlaying() const {
    if (pendingAnimationConfiguration_) return pendingAnimationConfiguration_->playbackState.isPlaying();
    if (!currentPlaybackState_ || !currentPlaybackState_->isPlaying()) return false;
    if (CALayer::animation(kProgressKey)) return true;
    // Without the progress animation, playback has either ended or lost its animations some other
    // way, so the time since the start decides.
    if (!animationStartedAt_ || !currentAnimationConfiguration_) return false;
    const CAMediaTimingConfiguration& timing = currentAnimationConfiguration_->timingConfiguration;
    // This repeat count stands for endless playback.
    if (timing.repeatCount == FLT_MAX) return true;
    // A playback at speed 0 never reaches its end.
    if (timing.speed == 0) return true;
    const AnimationContext& playback = currentAnimationConfiguration_->animationContext;
    const double duration = (playback.playTo - playback.playFrom) / playback.framerate;
    // Frames 0 to 60 at 30 per second last 2 s; with autoreverse, 3 repeats, speed 2 and a time
    // offset of 1 s, the total is 3 × (4 / 2) - 1 = 5 s. The test for speed 0 above keeps the
    // division valid.
    const double total = static_cast<double>(timing.repeatCount) *
                             (duration * (timing.autoreverses ? 2 : 1) / static_cast<double>(timing.speed)) -
                         timing.timeOffset;
    return total > CACurrentMediaTime() - *animationStartedAt_;
}

void CoreAnimationLayer::rebuildCurrentAnimation() {
    // A queued configuration reads the providers when it is applied, so it picks up the change by
    // itself.
    if (pendingAnimationConfiguration_) return;
    if (isAnimationPlaying().value_or(false)) {
        // The owner restarts a running playback; if it no longer exists, nothing is rebuilt.
        if (const auto owner = taveloAnimationLayer_.lock()) owner->restartRunningAnimation();
        return;
    }
    // Read before the removal, which clears the state it comes from. The removal also empties the
    // current configuration, so setCurrentFrame queues a full set-up and does not take its
    // shortcut.
    const CGFloat frame = currentFrame();
    removeAllPlaybackAnimations();
    setCurrentFrame(frame);
}

void CoreAnimationLayer::setRenderScale(CGFloat scale) {
    setContentsScale(scale);
    // Sublayers do not inherit the contents scale, so it is set on each of them.
    for (const auto& layer : allSublayers(*this)) layer->setContentsScale(scale);
}

void CoreAnimationLayer::setRespectAnimationFrameRate(bool respect) {
    if (!respect) return;
    logger_->assertionFailure(
        "The Core Animation rendering engine currently doesn't support `respectAnimationFrameRate`)");
}

std::vector<std::shared_ptr<CALayer>> CoreAnimationLayer::animationSublayers() const {
    std::vector<std::shared_ptr<CALayer>> layers;
    for (const auto& layer : sublayers()) {
        if (dynamic_cast<AnimationLayer*>(layer.get())) layers.push_back(layer);
    }
    return layers;
}

void CoreAnimationLayer::setImageProvider(std::shared_ptr<AnimationImageProvider> provider) {
    imageProvider_ = std::move(provider);
    // Images are set on the layers directly, so playback goes on without a rebuild.
    reloadImages();
}

void CoreAnimationLayer::reloadImages() {
    const LayerContext context = rootLayerContext();
    for (const auto& layer : allSublayers(*this)) {
        if (auto* image = dynamic_cast<ImageLayer*>(layer.get())) image->setupImage(context);
    }
}

void CoreAnimationLayer::setTextProvider(std::shared_ptr<AnimationKeypathTextProvider> provider) {
    textProvider_ = std::move(provider);
    // The text provider is handed to the layers with the animation context, so new text needs a
    // new set-up.
    rebuildCurrentAnimation();
}

void CoreAnimationLayer::setFontProvider(std::shared_ptr<AnimationFontProvider> provider) {
    fontProvider_ = std::move(provider);
    // Made after the new provider is stored, so the text layers are configured with it.
    const LayerContext context = rootLayerContext();
    for (const auto& layer : allSublayers(*this)) {
        auto* text = dynamic_cast<TextLayer*>(layer.get());
        if (!text) continue;
        // A failing layer keeps its old font; the others still take the new provider.
        try {
            text->configureRenderLayer(context);
        } catch (const CompatibilityTracker::Error&) {
        }
    }
}

void CoreAnimationLayer::logHierarchyKeypaths() {
    for (const std::string& keypath : allHierarchyKeypaths()) logger_->info(keypath);
}

// Returns the keypaths looked up during one fresh set-up, in the order they were looked up and
// with repeats kept. The value provider store records a keypath before it searches for a provider,
// so those without one are listed too.
std::vector<std::string> CoreAnimationLayer::allHierarchyKeypaths() {
    if (!pendingAnimationConfiguration_ && !currentAnimationConfiguration_) {
        logger_->info("Cannot log hierarchy keypaths until animation has been set up at least once");
        return {};
    }
    logger_->info("Tavelo: Rebuilding animation with hierarchy keypath logging enabled");
    // Shared, because the recording closure is kept in the current configuration and outlives this
    // call.
    auto keypaths = std::make_shared<std::vector<std::string>>();
    // Must be in place before the rebuild, since the next display uses it up.
    pendingAnimationConfigurationModification_ = [keypaths](AnimationConfiguration& configuration) {
        configuration.recordHierarchyKeypath = [keypaths](const std::string& keypath) { keypaths->push_back(keypath); };
    };
    if (!pendingAnimationConfiguration_) rebuildCurrentAnimation();
    // Forces the queued set-up to run now, so the list is filled before it is returned.
    displayIfNeeded();
    return *keypaths;
}

void CoreAnimationLayer::setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider, AnimationKeypath keypath) {
    valueProviderStore_->setValueProvider(std::move(valueProvider), std::move(keypath));
    // Provider values are turned into keyframes while animations are built, so a change shows only
    // after a rebuild.
    rebuildCurrentAnimation();
}

void CoreAnimationLayer::removeValueProvider(const AnimationKeypath& keypath) {
    // The keypath acts as a pattern here: with wildcards it can remove several providers at once.
    valueProviderStore_->removeValueProviders(keypath);
    rebuildCurrentAnimation();
}

// This and the three queries after it log an assertion failure and return an empty result,
// whatever keypath is given.
std::optional<AnyValue> CoreAnimationLayer::getValue(const AnimationKeypath&, std::optional<CGFloat>) {
    logger_->assertionFailure("The Core Animation rendering engine doesn't support querying values for individual frames");
    return std::nullopt;
}

std::optional<AnyValue> CoreAnimationLayer::getOriginalValue(const AnimationKeypath&, std::optional<CGFloat>) {
    logger_->assertionFailure("The Core Animation rendering engine doesn't support querying values for individual frames");
    return std::nullopt;
}

std::shared_ptr<CALayer> CoreAnimationLayer::layer(const AnimationKeypath&) {
    logger_->assertionFailure("The Core Animation rendering engine doesn't support retrieving `CALayer`s by keypath");
    return nullptr;
}

std::optional<std::vector<std::shared_ptr<AnimatorNode>>> CoreAnimationLayer::animatorNodes(const AnimationKeypath&) {
    logger_->assertionFailure("The Core Animation rendering engine does not use `AnimatorNode`s");
    return std::nullopt;
}

} // namespace tavelo
