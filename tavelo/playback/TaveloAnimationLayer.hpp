#pragma once

#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/api/TaveloBackgroundBehavior.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/api/TaveloLoopMode.hpp"
#include "tavelo/api/TaveloPlaybackMode.hpp"
#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/dynamic/AnimationFontProvider.hpp"
#include "tavelo/dynamic/AnimationImageProvider.hpp"
#include "tavelo/dynamic/AnimationKeypath.hpp"
#include "tavelo/dynamic/AnimationKeypathTextProvider.hpp"
#include "tavelo/dynamic/AnyValue.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/rendering/AnimationContext.hpp"
#include "tavelo/rendering/RootAnimationLayer.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

class CoreAnimationLayer;
class MainThreadAnimationLayer;
struct CompatibilityIssue;

// The layer that plays one animation. It owns playback and exactly one sublayer, the root
// built by the engine its configuration names: the Core Animation root, the main-thread root,
// or under `automatic` the Core Animation root with a fall back to the main-thread root for
// what Core Animation cannot express (the configuration keeps saying `automatic`).
//
// Playback: every play form ends in one installation, a main-thread animation on the root's
// "currentFrame" or a timing configuration the Core Animation root applies at its next display.
// A completion block is called at most once per request: true when the range finished, false
// when the playback was removed or replaced. `currentPlaybackMode` records the last request as
// asked. Non-finite frames, progresses, times and speeds from callers are refused with a
// warning and change nothing.
//
// Made through `make` (the root is built once the layer is owned, so that the root's
// back-reference and the fallback hooks hold it weakly). Main thread only.
class TaveloAnimationLayer : public CALayer, public RootAnimationLayerOwner {
public:
    using Completion = AnimationCompletionDelegate::CompletionBlock;
    using DidLoadCallback = std::function<void(TaveloAnimationLayer&, RenderingEngineOption)>;
    using LoadedCallback = std::function<void(TaveloAnimationLayer&, const std::shared_ptr<const TaveloAnimation>&)>;

    // The four names a reduced-motion marker may have, compared with the marker's name lowercased.
    static constexpr std::string_view kReducedMotionMarkerNames[] = {"reduced motion", "reduced_motion",
                                                                     "reduced-motion", "reducedmotion"};
    static constexpr std::string_view kActiveAnimationNamePrefix = "Tavelo";

    // The designated form. Without an image provider, the main bundle's images are used.
    static std::shared_ptr<TaveloAnimationLayer> make(std::shared_ptr<const TaveloAnimation> animation,
                                                      std::shared_ptr<AnimationImageProvider> imageProvider,
                                                      std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                                      std::shared_ptr<AnimationFontProvider> fontProvider,
                                                      TaveloConfiguration configuration,
                                                      std::shared_ptr<TaveloLogger> logger);
    // A layer without animation: the main bundle's images, the default text and font providers.
    static std::shared_ptr<TaveloAnimationLayer> make(TaveloConfiguration configuration,
                                                      std::shared_ptr<TaveloLogger> logger);
    // A subclass's designated form: constructs `Layer` from `arguments` (which reach this class's
    // designated constructor), then builds the root.
    template <class Layer, class... Arguments>
    static std::shared_ptr<Layer> makeSubclass(Arguments&&... arguments) {
        auto layer = std::make_shared<Layer>(std::forward<Arguments>(arguments)...);
        layer->didBecomeOwned();
        return layer;
    }

    // Constructors for make and makeSubclass; a layer made directly has no root until its
    // animation or engine changes.
    TaveloAnimationLayer(std::shared_ptr<const TaveloAnimation> animation,
                         std::shared_ptr<AnimationImageProvider> imageProvider,
                         std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                         std::shared_ptr<AnimationFontProvider> fontProvider, TaveloConfiguration configuration,
                         std::shared_ptr<TaveloLogger> logger);
    // The presentation copy: the animation, providers, logger, screen scale and configuration of
    // `layer`, which must be a TaveloAnimationLayer; no root.
    TaveloAnimationLayer(InitLayer tag, const CALayer& layer);
    std::shared_ptr<CALayer> clonePresentation() const override;
    // A running playback is removed (its completion hears false), so that the main-thread
    // root and its delegate, which hold each other through the playback animation, are released.
    ~TaveloAnimationLayer() override;

    // Construction and engine choice.
    const std::optional<TaveloPlaybackMode>& currentPlaybackMode() const noexcept { return currentPlaybackMode_; }
    // In the order they were set; an equal keypath replaces the entry in its place.
    const std::vector<std::pair<AnimationKeypath, std::shared_ptr<AnyValueProvider>>>& valueProviders() const noexcept {
        return valueProviders_;
    }
    const DidLoadCallback& animationLayerDidLoad() const noexcept { return animationLayerDidLoad_; }
    void setAnimationLayerDidLoad(DidLoadCallback callback) { animationLayerDidLoad_ = std::move(callback); }
    const TaveloConfiguration& configuration() const noexcept { return configuration_; }
    // A change of the engine option (by its description) rebuilds the root; nothing else does.
    void setConfiguration(TaveloConfiguration configuration);
    // The root as a layer; null without one.
    std::shared_ptr<CALayer> animationLayer() const { return rootLayer_; }
    const std::shared_ptr<const TaveloAnimation>& animation() const noexcept { return animation_; }
    // Rebuilds the root (none removes it), then tells `animationLoaded`.
    void setAnimation(std::shared_ptr<const TaveloAnimation> animation);
    const LoadedCallback& animationLoaded() const noexcept { return animationLoaded_; }
    // Called at once when an animation is already set.
    void setAnimationLoaded(LoadedCallback callback);
    // The engine of a specific option; under `automatic` the engine of the root, none without one.
    std::optional<RenderingEngine> currentRenderingEngine() const;

    const std::shared_ptr<TaveloLogger>& logger() const noexcept { return logger_; }

    // Providers and pass-throughs: each is stored and, with a root, handed to it; a root built
    // later receives the stored values.
    CGFloat screenScale() const noexcept { return screenScale_; }
    // The root's render scale.
    void setScreenScale(CGFloat scale);
    bool maskAnimationToBounds() const noexcept { return maskAnimationToBounds_; }
    void setMaskAnimationToBounds(bool masks);
    const std::shared_ptr<AnimationImageProvider>& imageProvider() const noexcept { return imageProvider_; }
    // The root gets a new caching wrapper of the provider at every assignment, then reloads.
    void setImageProvider(std::shared_ptr<AnimationImageProvider> provider);
    const std::shared_ptr<AnimationKeypathTextProvider>& textProvider() const noexcept { return textProvider_; }
    void setTextProvider(std::shared_ptr<AnimationKeypathTextProvider> provider);
    const std::shared_ptr<AnimationFontProvider>& fontProvider() const noexcept { return fontProvider_; }
    void setFontProvider(std::shared_ptr<AnimationFontProvider> provider);
    void reloadImages();
    void forceDisplayUpdate();

    // Value providers, kept across root builds. Without a root nothing is stored.
    void setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider, const AnimationKeypath& keypath);
    // Every stored entry the keypath covers as a pattern goes, then the root is told.
    void removeValueProvider(const AnimationKeypath& keypath);

    // Keypath queries; none without a root (the Core Animation root refuses the per-frame and
    // per-layer ones through the logger).
    std::optional<AnyValue> getValue(const AnimationKeypath& keypath, std::optional<CGFloat> atFrame = std::nullopt);
    std::optional<AnyValue> getOriginalValue(const AnimationKeypath& keypath,
                                             std::optional<CGFloat> atFrame = std::nullopt);
    void logHierarchyKeypaths();
    std::vector<std::string> allHierarchyKeypaths();
    // Without a keypath, from this layer's space into the root's; with one, from the root's space
    // into the space of the layer it names, after a layout and display of the current frame.
    std::optional<CGRect> convert(const CGRect& rect, const std::optional<AnimationKeypath>& toLayerAt);
    std::optional<CGPoint> convert(CGPoint point, const std::optional<AnimationKeypath>& toLayerAt);
    void setNodeIsEnabled(bool isEnabled, const AnimationKeypath& keypath);

    // Marker queries of the animation; none without it or for a name it lacks.
    std::optional<CGFloat> progressTime(std::string_view forMarker) const;
    std::optional<CGFloat> frameTime(std::string_view forMarker) const;
    std::optional<CGFloat> durationFrameTime(std::string_view forMarker) const;

    // Background behaviour. Read: the stored behaviour, or the default of the engine in use;
    // `continuePlaying` with the main-thread engine raises an assertion failure at every read.
    TaveloBackgroundBehavior backgroundBehavior() const;
    void setBackgroundBehavior(TaveloBackgroundBehavior behavior) { backgroundBehavior_ = behavior; }
    void updateAnimationForBackgroundState();
    void updateAnimationForForegroundState(bool wasWaitingToPlayAnimation);

    // Playback.
    void play(Completion completion = {});
    void playFromProgress(std::optional<CGFloat> fromProgress, CGFloat toProgress,
                          std::optional<TaveloLoopMode> loopMode = std::nullopt, Completion completion = {});
    void playFromFrame(std::optional<CGFloat> fromFrame, CGFloat toFrame,
                       std::optional<TaveloLoopMode> loopMode = std::nullopt, Completion completion = {});
    void playFromMarker(std::optional<std::string> fromMarker, const std::string& toMarker,
                        bool playEndMarkerFrame = true, std::optional<TaveloLoopMode> loopMode = std::nullopt,
                        Completion completion = {});
    void playMarker(const std::string& marker, std::optional<TaveloLoopMode> loopMode = std::nullopt,
                    Completion completion = {});
    // One marker after another; missing names are skipped.
    void playMarkers(const std::vector<std::string>& markers, Completion completion = {});
    void stop();
    void pause();
    void pause(const TaveloPlaybackMode::PausedState& state);
    void play(const TaveloPlaybackMode& mode, Completion animationCompletionHandler);
    void setPlaybackMode(const TaveloPlaybackMode& mode, Completion completion = {});
    void play(const TaveloPlaybackMode::PlaybackMode& mode, Completion completion);

    // Frame, progress, time, speed and loop.
    bool isAnimationPlaying() const;
    const TaveloLoopMode& loopMode() const noexcept { return loopMode_; }
    // A running playback continues with the new mode from the frame on screen.
    void setLoopMode(TaveloLoopMode loopMode);
    bool shouldRasterizeWhenIdle() const noexcept { return shouldRasterizeWhenIdle_; }
    void setShouldRasterizeWhenIdle(bool rasterize);
    CGFloat currentProgress() const;
    void setCurrentProgress(CGFloat progress);
    double currentTime() const;
    void setCurrentTime(double time);
    // The root's model frame (during a main-thread playback, the frame set before it).
    CGFloat currentFrame() const;
    // Ends a running playback and shows the frame.
    void setCurrentFrame(CGFloat frame);
    // The frame on screen.
    CGFloat realtimeAnimationFrame() const;
    CGFloat realtimeAnimationProgress() const;
    CGFloat animationSpeed() const noexcept { return animationSpeed_; }
    // A running playback continues at the new speed from the frame on screen.
    void setAnimationSpeed(CGFloat speed);
    bool respectAnimationFrameRate() const noexcept { return respectAnimationFrameRate_; }
    // Reaches the root at assignment only.
    void setRespectAnimationFrameRate(bool respect);
    bool mainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame() const noexcept {
        return mainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame_;
    }
    void setMainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame(bool force);

    // Reinstalls a running playback from the frame on screen with a new delegate carrying the
    // same completion; a finished one is dropped.
    void restartRunningAnimation() override;

protected:
    // Builds the root for the configuration's engine and sizes the layer to the animation.
    void didBecomeOwned();

private:
    std::weak_ptr<TaveloAnimationLayer> weakSelf();
    RootAnimationLayer* root() const noexcept { return root_; }
    // The key the playback animation has on the root.
    std::string playbackAnimationKey() const;
    bool isCoreAnimationEngineInUse() const;

    // Construction and engine choice.
    void buildRootAnimationLayer(RenderingEngineOption option);
    std::shared_ptr<CALayer> createMainThreadRootLayer();
    std::shared_ptr<CALayer> createCoreAnimationRootLayer();
    std::shared_ptr<CALayer> createAutomaticEngineRootLayer();
    void fallBackToMainThreadEngine(const std::vector<CompatibilityIssue>& issues);
    // Falls back after a set-up failure that is not a compatibility issue.
    void fallBackToMainThreadEngine(std::string_view error);
    void fallBack(const std::function<std::string()>& message);

    // Playback.
    void installPlaybackAnimation(AnimationContext context);
    void installCoreAnimationPlayback(CoreAnimationLayer& root, const AnimationContext& context);
    void installMainThreadPlayback(const AnimationContext& context);
    void cancelPlaybackAnimation();
    void removePlaybackAnimation();
    std::shared_ptr<const Marker> reducedMotionMarker() const;
    void playReducedMotionMarker(Completion completion);
    // Plays the first marker of the list the animation has; the rest follow when it finishes.
    void playFirstFoundMarker(const std::vector<std::string>& markers, Completion completion);

    // Background.
    bool isMainThreadEngineInUse() const;

    // Frame changes.
    void applyFrame(CGFloat frame);
    void refreshRasterization();
    void recordPausedAtRootFrame();
    // False, with a warning naming the value, for a NaN or infinite value from a caller.
    bool acceptsFinite(double value, std::string_view what) const;

    std::optional<TaveloPlaybackMode> currentPlaybackMode_;
    std::vector<std::pair<AnimationKeypath, std::shared_ptr<AnyValueProvider>>> valueProviders_;
    DidLoadCallback animationLayerDidLoad_;
    TaveloConfiguration configuration_;
    CGFloat screenScale_ = 1;
    std::shared_ptr<const TaveloAnimation> animation_;
    LoadedCallback animationLoaded_;
    std::shared_ptr<AnimationImageProvider> imageProvider_;
    std::shared_ptr<AnimationKeypathTextProvider> textProvider_;
    std::shared_ptr<AnimationFontProvider> fontProvider_;
    bool maskAnimationToBounds_ = true;
    TaveloLoopMode loopMode_ = TaveloLoopMode::playOnce();
    bool shouldRasterizeWhenIdle_ = false;
    CGFloat animationSpeed_ = 1;
    bool respectAnimationFrameRate_ = false;
    bool mainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame_ = false;
    // The root twice: as a layer (owning) and through the engine interface.
    std::shared_ptr<CALayer> rootLayer_;
    RootAnimationLayer* root_ = nullptr;
    CoreAnimationLayer* coreAnimationRoot_ = nullptr;
    MainThreadAnimationLayer* mainThreadRoot_ = nullptr;
    std::optional<AnimationContext> animationContext_;
    std::string activeAnimationName_{kActiveAnimationNamePrefix};
    std::int64_t animationID_ = 0;
    std::shared_ptr<TaveloLogger> logger_;
    std::optional<TaveloBackgroundBehavior> backgroundBehavior_;
};

} // namespace tavelo
