// TaveloAnimationLayer: the play forms, stop and pause, the record of the last request, and the
// one installation through which every playback reaches an engine.
#include "tavelo/playback/TaveloAnimationLayer.hpp"

#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CAMediaTiming.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"
#include "tavelo/model/Marker.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tavelo {

namespace {

using Mode = TaveloPlaybackMode;

// Wraps a play request as the mode that currentPlaybackMode_ stores, so that setPlaybackMode can
// later take the record back and route it to the same play form.
TaveloPlaybackMode playing(TaveloPlaybackMode::PlaybackMode mode) { return Mode::Playing{std::move(mode)}; }

// The loop mode as the two timing values both installers hand on. With autoreverses, one repeat is
// a pass forward and a pass back, so repeatBackwards with a count of 2 gives four passes.
struct LoopTiming {
    float repeatCount;
    bool autoreverses;
};

// The same for both engines.
LoopTiming loopTiming(const TaveloLoopMode& mode) {
    switch (mode.kind()) {
        case TaveloLoopMode::Case::playOnce: return {1, false};
        case TaveloLoopMode::Case::loop: return {kCARepeatForever, false};
        case TaveloLoopMode::Case::autoReverse: return {kCARepeatForever, true};
        case TaveloLoopMode::Case::repeat: return {mode.count(), false};
        case TaveloLoopMode::Case::repeatBackwards: return {mode.count(), true};
    }
    // Reached only if kind() holds a value outside the cases above; such a mode plays once.
    return {1, false};
}

// Looks a marker up by its exact name, case included. No animation, an animation without a marker
// map and an unknown name all give null, so callers need just one check.
std::shared_ptr<const Marker> markerNamed(const TaveloAnimation* animation, const std::string& name) {
    if (!animation || !animation->markerMap) return nullptr;
    const auto found = animation->markerMap->find(name);
    return found == animation->markerMap->end() ? nullptr : found->second;
}

std::string lowercased(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII. The text is changed byte by byte.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// MARK: - Play forms

void TaveloAnimationLayer::play(Completion completion) {
    if (!animation_) return;
    if (reducedMotionMarker()) {
        playReducedMotionMarker(std::move(completion));
    } else {
        cancelPlaybackAnimation();
        // The request covers the whole animation, but both installers look at the root's current
        // frame and start there when it lies within the range. That is how play() resumes after a
        // pause instead of jumping back to the start.
        installPlaybackAnimation(
            AnimationContext{animation_->startFrame, animation_->endFrame, animation_->framerate,
                             std::make_shared<AnimationCompletionDelegate>(std::move(completion))});
    }
    // Written last, because playReducedMotionMarker goes through playMarker, which records the
    // marker. This assignment puts the caller's own request back in its place. The other play
    // forms end the same way.
    currentPlaybackMode_ = playing(Mode::FromProgress{std::nullopt, 1, loopMode_});
}

void TaveloAnimationLayer::playFromProgress(std::optional<CGFloat> fromProgress, CGFloat toProgress,
                                            std::optional<TaveloLoopMode> loopMode, Completion completion) {
    if (!animation_) return;
    // Checked before anything is cancelled, so a refused request leaves the running playback and
    // the recorded mode as they were.
    if ((fromProgress && !acceptsFinite(*fromProgress, "start progress")) ||
        !acceptsFinite(toProgress, "end progress")) {
        return;
    }
    if (reducedMotionMarker()) {
        playReducedMotionMarker(std::move(completion));
    } else {
        cancelPlaybackAnimation();
        // Set after the cancel: with the context gone there is no running playback for setLoopMode
        // to continue in the new mode. The mode stays on the layer for later requests too.
        if (loopMode) setLoopMode(*loopMode);
        // Read after the cancel. On the main-thread engine the cancel writes the frame on screen
        // into the root, so a missing start progress means the place where the old playback was
        // interrupted.
        const CGFloat from = animation_->frameTimeForProgress(fromProgress.value_or(currentProgress()));
        const CGFloat to = animation_->frameTimeForProgress(toProgress);
        installPlaybackAnimation(AnimationContext{
            from, to, animation_->framerate, std::make_shared<AnimationCompletionDelegate>(std::move(completion))});
    }
    // The start is recorded as passed, so an absent one stays absent and is not replaced by the
    // progress it resolved to. Under reduced motion the requested loop mode is recorded here but
    // not applied.
    currentPlaybackMode_ = playing(Mode::FromProgress{fromProgress, toProgress, loopMode.value_or(loopMode_)});
}

void TaveloAnimationLayer::playFromFrame(std::optional<CGFloat> fromFrame, CGFloat toFrame,
                                         std::optional<TaveloLoopMode> loopMode, Completion completion) {
    if (!animation_) return;
    if ((fromFrame && !acceptsFinite(*fromFrame, "start frame")) || !acceptsFinite(toFrame, "end frame")) return;
    if (reducedMotionMarker()) {
        playReducedMotionMarker(std::move(completion));
    } else {
        cancelPlaybackAnimation();
        if (loopMode) setLoopMode(*loopMode);
        // A start given by the caller is used as it is. Without one, the root's frame after the
        // cancel is the start, or 0 when there is no root.
        const CGFloat from = fromFrame.value_or(root_ ? root_->currentFrame() : 0);
        installPlaybackAnimation(
            AnimationContext{from, toFrame, animation_->framerate,
                             std::make_shared<AnimationCompletionDelegate>(std::move(completion))});
    }
    currentPlaybackMode_ = playing(Mode::FromFrame{fromFrame, toFrame, loopMode.value_or(loopMode_)});
}

void TaveloAnimationLayer::playFromMarker(std::optional<std::string> fromMarker, const std::string& toMarker,
                                          bool playEndMarkerFrame, std::optional<TaveloLoopMode> loopMode,
                                          Completion completion) {
    // Reduced motion is decided before the end marker is looked up, so the reduced-motion marker
    // plays even when toMarker is unknown.
    if (reducedMotionMarker()) {
        playReducedMotionMarker(std::move(completion));
    } else if (const auto end = markerNamed(animation_.get(), toMarker)) {
        cancelPlaybackAnimation();
        if (loopMode) setLoopMode(*loopMode);
        const auto start = fromMarker ? markerNamed(animation_.get(), *fromMarker) : nullptr;
        // An unknown start marker is treated like an absent one: playback starts at the root's
        // frame. Only a missing end marker prevents the installation.
        const CGFloat from = start ? start->frameTime : (root_ ? root_->currentFrame() : 0);
        // With playEndMarkerFrame false the range stops one frame short: an end marker at frame 60
        // gives 59.
        const CGFloat to = playEndMarkerFrame ? end->frameTime : end->frameTime - 1;
        installPlaybackAnimation(AnimationContext{
            from, to, animation_->framerate, std::make_shared<AnimationCompletionDelegate>(std::move(completion))});
    }
    // Recorded also when nothing played.
    currentPlaybackMode_ =
        playing(Mode::FromMarker{std::move(fromMarker), toMarker, playEndMarkerFrame, loopMode.value_or(loopMode_)});
}

void TaveloAnimationLayer::playMarker(const std::string& marker, std::optional<TaveloLoopMode> loopMode,
                                      Completion completion) {
    const auto found = markerNamed(animation_.get(), marker);
    // Unlike playFromMarker, an unknown name returns before the record, so the last mode stays in
    // place.
    if (!found) return;
    if (reducedMotionMarker()) {
        playReducedMotionMarker(std::move(completion));
    } else {
        // A marker at frame 30 with a duration of 20 plays 30 to 50. playFromFrame records a frame
        // range, which the assignment below replaces with the marker.
        playFromFrame(found->frameTime, found->frameTime + found->durationFrameTime, loopMode, std::move(completion));
    }
    currentPlaybackMode_ = playing(Mode::Marker{marker, loopMode.value_or(loopMode_)});
}

void TaveloAnimationLayer::playMarkers(const std::vector<std::string>& markers, Completion completion) {
    if (markers.empty()) return;
    if (reducedMotionMarker()) {
        playReducedMotionMarker(std::move(completion));
    } else {
        playFirstFoundMarker(markers, std::move(completion));
    }
    currentPlaybackMode_ = playing(Mode::Markers{markers});
}

void TaveloAnimationLayer::playFirstFoundMarker(const std::vector<std::string>& markers, Completion completion) {
    // Missing names are skipped in a loop, not by a call per name, however long the list.
    auto first = markers.begin();
    while (first != markers.end() && !markerNamed(animation_.get(), *first)) ++first;
    if (first == markers.end()) return;
    std::vector<std::string> rest(first + 1, markers.end());
    // Play once is forced because a looping marker would never finish and the next would never
    // start. Through playFromFrame it also becomes the layer's loop mode.
    playMarker(*first, TaveloLoopMode::playOnce(),
               [layer = weakSelf(), completion = std::move(completion), rest = std::move(rest)](bool finished) {
                   const auto self = layer.lock();
                   if (!finished || !self) {
                       if (completion) completion(false);
                   } else if (!rest.empty()) {
                       self->playMarkers(rest, completion);
                   } else if (completion) {
                       completion(true);
                   }
               });
}

// MARK: - Stop and pause

void TaveloAnimationLayer::stop() {
    // Must come before frame 0 is applied: the removal writes the frame on screen into the root
    // and would otherwise overwrite it.
    removePlaybackAnimation();
    cancelPlaybackAnimation();
    applyFrame(0);
    recordPausedAtRootFrame();
}

void TaveloAnimationLayer::pause() { pause(Mode::PausedState(Mode::PausedState::CurrentFrame{})); }

void TaveloAnimationLayer::pause(const TaveloPlaybackMode::PausedState& state) {
    if (const auto* progress = std::get_if<Mode::Progress>(&state.value)) {
        // A refused value returns before the record at the end, so neither the frame nor the
        // recorded mode changes.
        if (!acceptsFinite(progress->progress, "progress")) return;
        setCurrentProgress(progress->progress);
    } else if (const auto* frame = std::get_if<Mode::Frame>(&state.value)) {
        if (!acceptsFinite(frame->frame, "frame")) return;
        setCurrentFrame(frame->frame);
    } else if (const auto* time = std::get_if<Mode::Time>(&state.value)) {
        if (!acceptsFinite(time->time, "time")) return;
        setCurrentTime(time->time);
    } else if (const auto* position = std::get_if<Mode::PausedState::MarkerPosition>(&state.value)) {
        const auto marker = markerNamed(animation_.get(), position->marker);
        if (!marker) return;
        const bool atEnd = position->position == TaveloMarkerPosition::end;
        // For a marker at frame 30 with a duration of 20, the start position shows frame 30 and
        // the end position frame 50.
        setCurrentFrame(marker->frameTime + (atEnd ? marker->durationFrameTime : 0));
    } else if (animationContext_) {
        // The frame on screen has to be read while the animation is still on the root. Once it is
        // removed, only the root's model frame is left, which during a main-thread playback is the
        // one set before it. Without a running playback this branch is skipped and just the mode
        // is recorded.
        const CGFloat frame = realtimeAnimationFrame();
        if (rootLayer_) rootLayer_->removeAnimation(playbackAnimationKey());
        applyFrame(frame);
        animationContext_.reset();
    }
    currentPlaybackMode_ = Mode::Paused{state};
}

// MARK: - Playback modes

void TaveloAnimationLayer::play(const TaveloPlaybackMode& mode, Completion animationCompletionHandler) {
    setPlaybackMode(mode, std::move(animationCompletionHandler));
}

// Dispatches on the kind of mode. Only the playing kinds use the completion; the pausing ones drop
// it without calling it. Moving it inside the visitor is sound because one branch runs per call.
void TaveloAnimationLayer::setPlaybackMode(const TaveloPlaybackMode& mode, Completion completion) {
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Mode::Paused>) {
                pause(value.at);
            } else if constexpr (std::is_same_v<T, Mode::Playing>) {
                play(value.mode, std::move(completion));
            } else if constexpr (std::is_same_v<T, Mode::Progress>) {
                if (!acceptsFinite(value.progress, "progress")) return;
                setCurrentProgress(value.progress);
                // A bare progress, frame or time is recorded as the equivalent paused state, so
                // currentPlaybackMode_ does not keep the shorthand form.
                currentPlaybackMode_ = Mode::Paused{Mode::PausedState(value)};
            } else if constexpr (std::is_same_v<T, Mode::Frame>) {
                if (!acceptsFinite(value.frame, "frame")) return;
                setCurrentFrame(value.frame);
                currentPlaybackMode_ = Mode::Paused{Mode::PausedState(value)};
            } else if constexpr (std::is_same_v<T, Mode::Time>) {
                if (!acceptsFinite(value.time, "time")) return;
                setCurrentTime(value.time);
                currentPlaybackMode_ = Mode::Paused{Mode::PausedState(value)};
            } else if constexpr (std::is_same_v<T, Mode::Pause>) {
                pause();
            } else {
                // What remains are the play requests given directly as a mode. They are wrapped so
                // that the overload below handles them just like those inside Playing.
                play(Mode::PlaybackMode(value), std::move(completion));
            }
        },
        mode.value);
}

void TaveloAnimationLayer::play(const TaveloPlaybackMode::PlaybackMode& mode, Completion completion) {
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Mode::FromProgress>) {
                playFromProgress(value.fromProgress, value.toProgress, value.loopMode, std::move(completion));
            } else if constexpr (std::is_same_v<T, Mode::FromFrame>) {
                playFromFrame(value.fromFrame, value.toFrame, value.loopMode, std::move(completion));
            } else if constexpr (std::is_same_v<T, Mode::FromMarker>) {
                playFromMarker(value.fromMarker, value.toMarker, value.playEndMarkerFrame, value.loopMode,
                               std::move(completion));
            } else if constexpr (std::is_same_v<T, Mode::Marker>) {
                playMarker(value.marker, value.loopMode, std::move(completion));
            } else {
                playMarkers(value.markers, std::move(completion));
            }
        },
        mode.value);
}

// MARK: - Reduced motion

std::shared_ptr<const Marker> TaveloAnimationLayer::reducedMotionMarker() const {
    if (configuration_.reducedMotionOption.currentReducedMotionMode() != ReducedMotionMode::reducedMotion) {
        return nullptr;
    }
    if (!animation_ || !animation_->markers) return nullptr;
    // The first match in list order wins. Only the comparison uses the lowercased name, so
    // "Reduced Motion" matches; the marker returned keeps its own spelling, which playMarker needs
    // for its exact lookup.
    for (const auto& marker : *animation_->markers) {
        const std::string name = lowercased(marker->name);
        if (std::find(std::begin(kReducedMotionMarkerNames), std::end(kReducedMotionMarkerNames), name) !=
            std::end(kReducedMotionMarkerNames)) {
            return marker;
        }
    }
    return nullptr;
}

void TaveloAnimationLayer::playReducedMotionMarker(Completion completion) {
    const auto marker = reducedMotionMarker();
    if (!marker) return;
    // Plays the marker like any other, with reduced motion off for the call.
    const TaveloConfiguration kept = configuration_;
    TaveloConfiguration standard = configuration_;
    standard.reducedMotionOption = ReducedMotionOption::standardMotion();
    // playMarker and playFromFrame both test reducedMotionMarker(), so without this switch they
    // would call back into this method without end. The engine option is unchanged, so setting the
    // configuration does not rebuild the root.
    setConfiguration(std::move(standard));
    playMarker(marker->name, std::nullopt, std::move(completion));
    // The tests run inside the call above, so the caller's configuration can return as soon as
    // playMarker does, while the marker is still playing.
    setConfiguration(kept);
}

// MARK: - Installation

std::string TaveloAnimationLayer::playbackAnimationKey() const {
    // A key fixed by the root takes precedence. Otherwise the key is the name of the latest
    // installation, so an animation can be found only until the next installation renames it.
    if (root_) {
        if (auto key = root_->playbackAnimationKey()) return std::move(*key);
    }
    return activeAnimationName_;
}

void TaveloAnimationLayer::installPlaybackAnimation(AnimationContext context) {
    if (!root_ || !animation_) return;
    // Stored before either installer runs, since it marks a playback as present and an installer
    // may clear it again. It keeps the range as requested; the installers adjust their own copies
    // of the ends.
    animationContext_ = context;
    ++animationID_;
    // The first installation is named "Tavelo1", the next "Tavelo2". The play forms cancel before
    // coming here, while the old name still leads to the old animation.
    activeAnimationName_ = std::string(kActiveAnimationNamePrefix) + std::to_string(animationID_);
    if (coreAnimationRoot_) {
        installCoreAnimationPlayback(*coreAnimationRoot_, context);
    } else {
        installMainThreadPlayback(context);
    }
}

void TaveloAnimationLayer::installCoreAnimationPlayback(CoreAnimationLayer& root, const AnimationContext& context) {
    CGFloat from = context.playFrom;
    CGFloat to = context.playTo;
    // Direction is expressed by the order of the ends, because the timing receives only the size
    // of the speed: 0 to 60 at speed -2 becomes 60 to 0 at speed 2.
    if (animationSpeed_ < 0) std::swap(from, to);
    const LoopTiming loop = loopTiming(loopMode_);
    CAMediaTimingConfiguration timing{loop.autoreverses, loop.repeatCount,
                                      static_cast<float>(std::abs(animationSpeed_)), 0};

    // Playing on from the frame shown: a single pass starts there, a repeating one keeps the
    // whole range and starts at an offset into it.
    const CGFloat current = root.currentFrame();
    const CGFloat rounded = std::round(current);
    // The upper end is excluded and the frame rounded, so in a range of 0 to 60 a root at 59.6
    // counts as finished and playback starts over instead of running the last fraction of a frame.
    if (rounded >= std::min(from, to) && rounded < std::max(from, to)) {
        if (loopMode_ == TaveloLoopMode::playOnce()) {
            // When the root already stands on the target, the start is left alone and the whole
            // range plays, instead of collapsing to nothing.
            if (to != current) from = current;
        } else {
            // At 30 frames per second with the root at frame 20 of 0 to 60, the offset is 20/30 of
            // a second forward; played backwards from 60 it is 40/30.
            timing.timeOffset = animationSpeed_ >= 0 ? (current - from) / animation_->framerate
                                                     : (from - current) / animation_->framerate;
        }
    }

    if (from == to) {
        setCurrentFrame(to);
        // No animation is handed to the root here, so no delegate call will follow. The state and
        // the completion are settled directly, before the play call returns.
        if (context.closure) {
            context.closure->animationState = AnimationContextState::complete;
            if (context.closure->completionBlock) context.closure->completionBlock(true);
        }
        return;
    }
    CoreAnimationLayer::AnimationConfiguration configuration{
        AnimationContext{from, to, context.framerate, context.closure}, timing, {}};
    root.playAnimation(std::move(configuration), CoreAnimationLayer::PlaybackState::playing());
}

void TaveloAnimationLayer::installMainThreadPlayback(const AnimationContext& context) {
    const double framerate = animation_->framerate;
    // A rate that gives no finite duration installs nothing: the frame stays and the request ends.
    if (!(framerate > 0) || !std::isfinite(framerate)) {
        logger_->warn([&] {
            return "Cannot play an animation whose frame rate (" + std::to_string(framerate) +
                   ") is not positive and finite";
        });
        animationContext_.reset();
        // Nothing was added to the root that could report an end, so the closure is marked and its
        // block called here.
        if (context.closure) {
            context.closure->animationState = AnimationContextState::cancelled;
            if (context.closure->completionBlock) context.closure->completionBlock(false);
        }
        return;
    }
    // The animation's own ends may come in either order, and std::clamp requires the lower bound
    // first. In an animation of 0 to 120, a request to play to frame 200 ends at 120.
    const CGFloat low = std::min(animation_->startFrame, animation_->endFrame);
    const CGFloat high = std::max(animation_->startFrame, animation_->endFrame);
    const CGFloat from = std::clamp(context.playFrom, low, high);
    const CGFloat to = std::clamp(context.playTo, low, high);
    const bool forward = (animationSpeed_ > 0 && to > from) || (animationSpeed_ < 0 && to < from);
    const CGFloat lo = std::min(from, to);
    const CGFloat hi = std::max(from, to);
    const double duration = (hi - lo) / framerate;

    CGFloat start = std::clamp(root_->currentFrame(), lo, hi);
    // A root already at the target would leave nothing to play, so playback starts over from the
    // beginning of the range.
    if (start == to) start = from;
    // The part of the pass already covered, in seconds at normal speed. At 30 frames per second
    // and speed 1, a root at frame 45 gives 0.5 when playing 30 to 90 and 1.5 when playing 90 to
    // 30.
    const double timeOffset = (forward ? start - lo : hi - start) / framerate;

    const std::string key = playbackAnimationKey();
    auto animation = CABasicAnimation::make(std::string(MainThreadAnimationLayer::kCurrentFrameKey));
    animation->fromValue = CAValue(from);
    animation->toValue = CAValue(to);
    animation->speed = static_cast<float>(animationSpeed_);
    animation->duration = duration;
    animation->fillMode = CAFillMode::both;
    const LoopTiming loop = loopTiming(loopMode_);
    animation->repeatCount = loop.repeatCount;
    animation->autoreverses = loop.autoreverses;
    // Together with the fill mode this holds the last frame after the end. If the animation were
    // dropped on completion, the root would fall back to its model frame, the one set before
    // playback.
    animation->removedOnCompletion = false;
    if (animationSpeed_ == 0) {
        // Moving the begin time back would divide by the speed. Paused time stays at its offset
        // instead: the playback holds the frame it starts from and never ends.
        animation->timeOffset = std::abs(start - from) / framerate;
    } else if (timeOffset != 0) {
        // Starting in the past makes the animation appear partly played. The offset is divided by
        // the speed because elapsed time is multiplied by it: 0.5 seconds at speed 2 needs a start
        // 0.25 seconds ago. The clock is first converted to the root layer's own time.
        animation->beginTime =
            rootLayer_->convertTime(CACurrentMediaTime(), nullptr) - timeOffset / std::abs(animationSpeed_);
    }
    animation->delegate = context.closure;
    if (context.closure) {
        // The delegate learns its layer and key before the animation is added, so both are in
        // place when its first callback arrives.
        context.closure->animationLayer = std::dynamic_pointer_cast<RootAnimationLayer>(rootLayer_);
        context.closure->animationKey = key;
    }
    rootLayer_->add(animation, key);
    refreshRasterization();
}

void TaveloAnimationLayer::cancelPlaybackAnimation() {
    // On Core Animation only the context is dropped; the root's frame is not touched. On the
    // main-thread engine the removal also fixes the frame on screen, from which the next playback
    // can continue.
    if (isCoreAnimationEngineInUse()) {
        // The root replaces its own animations when it is next configured.
        animationContext_.reset();
        return;
    }
    removePlaybackAnimation();
}

void TaveloAnimationLayer::removePlaybackAnimation() {
    // The context is the sign of a playback, so a repeated call returns here and leaves the root's
    // frame alone.
    if (!animationContext_) return;
    const CGFloat frame = realtimeAnimationFrame();
    if (rootLayer_) rootLayer_->removeAnimation(playbackAnimationKey());
    applyFrame(frame);
    animationContext_.reset();
}

} // namespace tavelo
