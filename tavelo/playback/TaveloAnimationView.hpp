#pragma once

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/URL.hpp"
#include "tavelo/api/AnimationCacheProvider.hpp"
#include "tavelo/api/TaveloAnimationCache.hpp"
#include "tavelo/api/TaveloURLSession.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/packages/DotTaveloCache.hpp"
#include "tavelo/packages/DotTaveloFile.hpp"
#include "tavelo/playback/AnimationSubview.hpp"
#include "tavelo/playback/TaveloAnimationLayer.hpp"
#include "tavelo/playback/TaveloAnimationSource.hpp"
#include "tavelo/playback/TaveloAnimationViewBase.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavelo {

class RootAnimationLayer;

// The view that shows one animation. It owns one TaveloAnimationLayer for its whole life, a
// sublayer of its own layer, and forwards the playback interface to it unchanged. What it adds:
// - sizing: the animation's size as the intrinsic size, and a content-mode (or viewport) layout
//   that moves and scales the layer's root inside the bounds, never the layer itself;
// - the application's background and foreground notifications and window changes drive the
//   layer's background behaviour;
// - subviews drawn inside a layer of the animation (addSubview with a keypath).
// The callbacks it installs in the layer hold the view weakly; the notification observers go
// with the view.
//
// Made through the factories (`make`, `makeDotTavelo` and the loading forms), which run
// commonInit() once the view is owned. A subclass reuses any of them as factory<Subclass>(...)
// (its constructors taking this class's arguments, for instance through
// `using TaveloAnimationView::TaveloAnimationView`), so its own commonInit() and hooks take part.
//
// Loading forms: by name, file path and data asset they load before the view exists and never
// fail (a view without an animation, the loader's warning). By URL and all package forms return
// the view at once and fill it on the main queue, holding it until then; their callback is
// called at most once (exactly once by URL), synchronously on a cache hit. Loaders decode with
// the shared configuration's strategy, whatever configuration the view is given. Main thread only.
class TaveloAnimationView : public TaveloAnimationViewBase {
public:
    using AnimationLoaded = std::function<void(TaveloAnimationView&, const std::shared_ptr<const TaveloAnimation>&)>;
    using Completion = TaveloAnimationLayer::Completion;
    // Hears a URL load's end: no error, or TaveloDownloadError::downloadFailed.
    using DownloadClosure = std::function<void(std::exception_ptr error)>;
    // Hears a package load's end: no error, the loader's error, or
    // DotTaveloError::animationNotAvailable when the package has no animation with the id.
    using PackageCompletion = std::function<void(TaveloAnimationView& view, std::exception_ptr error)>;

    // The animation form: the frame becomes (0, 0, width, height) of the animation when there is one.
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View>
    make(std::shared_ptr<const TaveloAnimation> animation,
         std::shared_ptr<AnimationImageProvider> imageProvider = nullptr,
         std::shared_ptr<AnimationKeypathTextProvider> textProvider = std::make_shared<DefaultTextProvider>(),
         std::shared_ptr<AnimationFontProvider> fontProvider = std::make_shared<DefaultFontProvider>(),
         TaveloConfiguration configuration = TaveloConfiguration::shared(),
         std::shared_ptr<TaveloLogger> logger = TaveloLogger::shared()) {
        return finish(UIView::make<View>(std::move(animation), std::move(imageProvider), std::move(textProvider),
                                         std::move(fontProvider), std::move(configuration), std::move(logger)));
    }
    // The configuration form: no animation, a zero frame.
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View> make(TaveloConfiguration configuration,
                                      std::shared_ptr<TaveloLogger> logger = TaveloLogger::shared()) {
        return finish(UIView::make<View>(std::move(configuration), std::move(logger)));
    }
    // The frame form: no animation, the main bundle's images, the shared configuration and logger.
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View> make(const CGRect& frame) {
        return finish(UIView::make<View>(frame));
    }

    // The package form: the layer's package form (TaveloAnimationLayer+DotTavelo.hpp); the frame
    // becomes the size of the animation the layer took, if any.
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View>
    makeDotTavelo(DotTaveloFileRef dotTavelo, std::optional<std::string> animationId,
                  std::shared_ptr<AnimationKeypathTextProvider> textProvider = std::make_shared<DefaultTextProvider>(),
                  std::shared_ptr<AnimationFontProvider> fontProvider = std::make_shared<DefaultFontProvider>(),
                  TaveloConfiguration configuration = TaveloConfiguration::shared(),
                  std::shared_ptr<TaveloLogger> logger = TaveloLogger::shared()) {
        return finish(UIView::make<View>(std::move(dotTavelo), std::move(animationId), std::move(textProvider),
                                         std::move(fontProvider), std::move(configuration), std::move(logger)));
    }
    // The animation form for an animation or none, the package form (without an id, ignoring the
    // image provider) for a package.
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View> makeFromSource(const std::optional<TaveloAnimationSource>& source,
                                                std::shared_ptr<AnimationImageProvider> imageProvider,
                                                std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                                std::shared_ptr<AnimationFontProvider> fontProvider,
                                                TaveloConfiguration configuration,
                                                std::shared_ptr<TaveloLogger> logger) {
        if (source) {
            if (const auto* package = std::get_if<TaveloAnimationSource::DotTaveloFileCase>(&source->value)) {
                return makeDotTavelo<View>(package->file, std::nullopt, std::move(textProvider),
                                           std::move(fontProvider), std::move(configuration), std::move(logger));
            }
        }
        auto animation =
            source ? std::get<TaveloAnimationSource::TaveloAnimationCase>(source->value).animation : nullptr;
        return make<View>(std::move(animation), std::move(imageProvider), std::move(textProvider),
                          std::move(fontProvider), std::move(configuration), std::move(logger));
    }

    // Loading forms. Without an image provider: the bundle's images (name, asset), the file's
    // directory (file path), the layer's default (URL).
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View>
    makeNamed(std::string_view name, std::shared_ptr<Bundle> bundle = Bundle::main(),
              std::optional<std::string_view> subdirectory = std::nullopt,
              std::shared_ptr<AnimationImageProvider> imageProvider = nullptr,
              std::shared_ptr<AnimationCacheProvider> animationCache = TaveloAnimationCache::shared(),
              TaveloConfiguration configuration = TaveloConfiguration::shared()) {
        auto animation = TaveloAnimation::named(name, bundle, subdirectory, animationCache);
        if (!imageProvider) imageProvider = bundleImageProvider(std::move(bundle));
        return makeLoaded<View>(std::move(animation), std::move(imageProvider), std::move(configuration));
    }
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View>
    makeFromFilePath(std::string_view filePath, std::shared_ptr<AnimationImageProvider> imageProvider = nullptr,
                     std::shared_ptr<AnimationCacheProvider> animationCache = TaveloAnimationCache::shared(),
                     TaveloConfiguration configuration = TaveloConfiguration::shared()) {
        auto animation = TaveloAnimation::filepath(filePath, animationCache);
        if (!imageProvider) imageProvider = directoryImageProvider(filePath);
        return makeLoaded<View>(std::move(animation), std::move(imageProvider), std::move(configuration));
    }
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View>
    makeFromAsset(std::string_view asset, std::shared_ptr<Bundle> bundle = Bundle::main(),
                  std::shared_ptr<AnimationImageProvider> imageProvider = nullptr,
                  std::shared_ptr<AnimationCacheProvider> animationCache = TaveloAnimationCache::shared(),
                  TaveloConfiguration configuration = TaveloConfiguration::shared()) {
        auto animation = TaveloAnimation::asset(asset, bundle, animationCache);
        if (!imageProvider) imageProvider = bundleImageProvider(std::move(bundle));
        return makeLoaded<View>(std::move(animation), std::move(imageProvider), std::move(configuration));
    }
    // A cache hit fills the view and calls `closure` before returning; otherwise the URL loader
    // runs and its result sets the animation or reports downloadFailed.
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View>
    makeFromURL(const URL& url, std::shared_ptr<AnimationImageProvider> imageProvider = nullptr,
                std::shared_ptr<TaveloURLSession> session = TaveloConfiguration::defaultURLSession(),
                DownloadClosure closure = {},
                std::shared_ptr<AnimationCacheProvider> animationCache = TaveloAnimationCache::shared(),
                TaveloConfiguration configuration = TaveloConfiguration::shared()) {
        auto cached = animationCache ? animationCache->animation(url.absoluteString()) : nullptr;
        const bool hit = cached != nullptr;
        auto view = makeLoaded<View>(std::move(cached), std::move(imageProvider), std::move(configuration));
        if (hit) {
            if (closure) closure(nullptr);
        } else {
            loadFromURL(view, url, std::move(session), std::move(closure), std::move(animationCache));
        }
        return view;
    }

    // Package loading forms, on the package loaders' serial queue (a URL on the session's thread;
    // a URL cache hit at once).
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View> makeDotTaveloNamed(
        std::string name, std::shared_ptr<const Bundle> bundle = Bundle::main(),
        std::optional<std::string> subdirectory = std::nullopt, std::optional<std::string> animationId = std::nullopt,
        std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache = DotTaveloCache::sharedCache(),
        TaveloConfiguration configuration = TaveloConfiguration::shared(), PackageCompletion completion = {}) {
        auto view = makeDotTavelo<View>(nullptr, animationId, std::make_shared<DefaultTextProvider>(),
                                        std::make_shared<DefaultFontProvider>(), std::move(configuration));
        DotTaveloFile::named(std::move(name), std::move(bundle), std::move(subdirectory), std::move(dotTaveloCache),
                             packageQueue(), packageResultHandler(view, std::move(animationId), std::move(completion)));
        return view;
    }
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View>
    makeDotTaveloFromFilePath(std::string filePath, std::optional<std::string> animationId = std::nullopt,
                              std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache = DotTaveloCache::sharedCache(),
                              TaveloConfiguration configuration = TaveloConfiguration::shared(),
                              PackageCompletion completion = {}) {
        auto view = makeDotTavelo<View>(nullptr, animationId, std::make_shared<DefaultTextProvider>(),
                                        std::make_shared<DefaultFontProvider>(), std::move(configuration));
        DotTaveloFile::loadedFrom(std::move(filePath), std::move(dotTaveloCache), packageQueue(),
                                  packageResultHandler(view, std::move(animationId), std::move(completion)));
        return view;
    }
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View>
    makeDotTaveloFromAsset(std::string asset, std::shared_ptr<const Bundle> bundle = Bundle::main(),
                           std::optional<std::string> animationId = std::nullopt,
                           std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache = DotTaveloCache::sharedCache(),
                           TaveloConfiguration configuration = TaveloConfiguration::shared(),
                           PackageCompletion completion = {}) {
        auto view = makeDotTavelo<View>(nullptr, animationId, std::make_shared<DefaultTextProvider>(),
                                        std::make_shared<DefaultFontProvider>(), std::move(configuration));
        DotTaveloFile::asset(std::move(asset), std::move(bundle), std::move(dotTaveloCache), packageQueue(),
                             packageResultHandler(view, std::move(animationId), std::move(completion)));
        return view;
    }
    template <class View = TaveloAnimationView>
    static std::shared_ptr<View>
    makeDotTaveloFromURL(const URL& url, std::optional<std::string> animationId = std::nullopt,
                         std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache = DotTaveloCache::sharedCache(),
                         TaveloConfiguration configuration = TaveloConfiguration::shared(),
                         std::shared_ptr<TaveloURLSession> session = TaveloConfiguration::defaultURLSession(),
                         PackageCompletion completion = {}) {
        if (auto cached = dotTaveloCache ? dotTaveloCache->file(url.absoluteString()) : nullptr) {
            auto view = makeDotTavelo<View>(cached, animationId, std::make_shared<DefaultTextProvider>(),
                                            std::make_shared<DefaultFontProvider>(), std::move(configuration));
            if (completion) completion(*view, missingAnimationError(*cached, animationId));
            return view;
        }
        auto view = makeDotTavelo<View>(nullptr, std::nullopt, std::make_shared<DefaultTextProvider>(),
                                        std::make_shared<DefaultFontProvider>(), std::move(configuration));
        DotTaveloFile::loadedFrom(url, std::move(session), std::move(dotTaveloCache),
                                  packageResultHandler(view, std::move(animationId), std::move(completion)));
        return view;
    }

    // Hooks.
    void layoutAnimationLayer() override;
    void windowDidChange() override;
    void commonInit() override;
    void animationWillMoveToBackground() override { updateAnimationForBackgroundState(); }
    void animationWillEnterForeground() override { updateAnimationForForegroundState(); }

    // The animation's size; zero without one.
    CGSize intrinsicContentSize() const override;

    // Playback, as the layer's.
    virtual void play(const TaveloPlaybackMode::PlaybackMode& mode, Completion completion = {});
    virtual void play(Completion completion = {});
    virtual void playFromProgress(std::optional<CGFloat> fromProgress, CGFloat toProgress,
                                  std::optional<TaveloLoopMode> loopMode = std::nullopt, Completion completion = {});
    virtual void playFromFrame(std::optional<CGFloat> fromFrame, CGFloat toFrame,
                               std::optional<TaveloLoopMode> loopMode = std::nullopt, Completion completion = {});
    virtual void playFromMarker(std::optional<std::string> fromMarker, const std::string& toMarker,
                                bool playEndMarkerFrame = true, std::optional<TaveloLoopMode> loopMode = std::nullopt,
                                Completion completion = {});
    virtual void playMarker(const std::string& marker, std::optional<TaveloLoopMode> loopMode = std::nullopt,
                            Completion completion = {});
    virtual void playMarkers(const std::vector<std::string>& markers, Completion completion = {});
    virtual void stop();
    virtual void pause();
    virtual void play(const TaveloPlaybackMode& mode, Completion animationCompletionHandler);
    virtual void setPlaybackMode(const TaveloPlaybackMode& mode, Completion completion = {});

    // The view's own settings.
    bool animateLayoutChangesWithCurrentCoreAnimationContext() const noexcept { return animateLayoutChanges_; }
    virtual void setAnimateLayoutChangesWithCurrentCoreAnimationContext(bool animate) {
        animateLayoutChanges_ = animate;
    }
    const AnimationLoaded& animationLoaded() const noexcept { return animationLoaded_; }
    // Called at once when the layer already has an animation.
    virtual void setAnimationLoaded(AnimationLoaded callback);
    // A rectangle of the animation to fit into the bounds instead of the content mode.
    const std::optional<CGRect>& viewportFrame() const noexcept { return viewportFrame_; }
    // Forces a fresh layout.
    virtual void setViewportFrame(std::optional<CGRect> viewportFrame);

    // The layer's state, as the layer's.
    virtual const TaveloConfiguration& configuration() const { return taveloLayer_->configuration(); }
    virtual void setConfiguration(TaveloConfiguration configuration);
    virtual const std::vector<std::pair<AnimationKeypath, std::shared_ptr<AnyValueProvider>>>& valueProviders() const {
        return taveloLayer_->valueProviders();
    }
    virtual const std::shared_ptr<const TaveloAnimation>& animation() const { return taveloLayer_->animation(); }
    virtual void setAnimation(std::shared_ptr<const TaveloAnimation> animation);
    virtual TaveloBackgroundBehavior backgroundBehavior() const { return taveloLayer_->backgroundBehavior(); }
    virtual void setBackgroundBehavior(TaveloBackgroundBehavior behavior);
    virtual const std::shared_ptr<AnimationImageProvider>& imageProvider() const {
        return taveloLayer_->imageProvider();
    }
    virtual void setImageProvider(std::shared_ptr<AnimationImageProvider> provider);
    virtual const std::shared_ptr<AnimationKeypathTextProvider>& textProvider() const {
        return taveloLayer_->textProvider();
    }
    virtual void setTextProvider(std::shared_ptr<AnimationKeypathTextProvider> provider);
    virtual const std::shared_ptr<AnimationFontProvider>& fontProvider() const { return taveloLayer_->fontProvider(); }
    virtual void setFontProvider(std::shared_ptr<AnimationFontProvider> provider);
    virtual bool maskAnimationToBounds() const { return taveloLayer_->maskAnimationToBounds(); }
    virtual void setMaskAnimationToBounds(bool masks);
    virtual bool isAnimationPlaying() const { return taveloLayer_->isAnimationPlaying(); }
    // Whether the view waits to play; nothing here marks it as waiting.
    virtual bool isAnimationQueued() const;
    virtual const TaveloLoopMode& loopMode() const { return taveloLayer_->loopMode(); }
    virtual void setLoopMode(TaveloLoopMode loopMode);
    virtual bool shouldRasterizeWhenIdle() const { return taveloLayer_->shouldRasterizeWhenIdle(); }
    virtual void setShouldRasterizeWhenIdle(bool rasterize);
    virtual CGFloat currentProgress() const { return taveloLayer_->currentProgress(); }
    virtual void setCurrentProgress(CGFloat progress);
    virtual double currentTime() const { return taveloLayer_->currentTime(); }
    virtual void setCurrentTime(double time);
    virtual CGFloat currentFrame() const { return taveloLayer_->currentFrame(); }
    virtual void setCurrentFrame(CGFloat frame);
    virtual CGFloat realtimeAnimationFrame() const { return taveloLayer_->realtimeAnimationFrame(); }
    virtual CGFloat realtimeAnimationProgress() const { return taveloLayer_->realtimeAnimationProgress(); }
    virtual CGFloat animationSpeed() const { return taveloLayer_->animationSpeed(); }
    virtual void setAnimationSpeed(CGFloat speed);
    virtual bool respectAnimationFrameRate() const { return taveloLayer_->respectAnimationFrameRate(); }
    virtual void setRespectAnimationFrameRate(bool respect);
    virtual std::optional<RenderingEngine> currentRenderingEngine() const {
        return taveloLayer_->currentRenderingEngine();
    }
    virtual const std::optional<TaveloPlaybackMode>& currentPlaybackMode() const {
        return taveloLayer_->currentPlaybackMode();
    }
    virtual bool mainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame() const {
        return taveloLayer_->mainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame();
    }
    virtual void setMainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame(bool force);

    // Packaged animations, as the layer's (TaveloAnimationLayer+DotTavelo.hpp).
    virtual void loadAnimation(std::optional<std::string_view> animationId, const DotTaveloFile& from);
    virtual void loadAnimation(std::int64_t atIndex, const DotTaveloFile& from);
    // None clears the animation; a package's first animation is loaded, an empty package changes nothing.
    void setAnimationSource(const std::optional<TaveloAnimationSource>& source);

    virtual void reloadImages();
    virtual void forceDisplayUpdate();

    // Value providers and keypath queries, as the layer's.
    virtual void setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider, const AnimationKeypath& keypath);
    virtual void removeValueProvider(const AnimationKeypath& keypath);
    virtual std::optional<AnyValue> getValue(const AnimationKeypath& keypath,
                                             std::optional<CGFloat> atFrame = std::nullopt);
    virtual std::optional<AnyValue> getOriginalValue(const AnimationKeypath& keypath,
                                                     std::optional<CGFloat> atFrame = std::nullopt);
    virtual void logHierarchyKeypaths();
    virtual std::vector<std::string> allHierarchyKeypaths();
    // The layer's answer, taken before the view lays itself out (which it then does).
    virtual std::optional<CGRect> convert(const CGRect& rect, const std::optional<AnimationKeypath>& toLayerAt);
    virtual std::optional<CGPoint> convert(CGPoint point, const std::optional<AnimationKeypath>& toLayerAt);
    virtual void setNodeIsEnabled(bool isEnabled, const AnimationKeypath& keypath);

    // Marker queries, as the layer's: none without an animation.
    virtual std::optional<CGFloat> progressTime(std::string_view forMarker) const;
    virtual std::optional<CGFloat> frameTime(std::string_view forMarker) const;
    virtual std::optional<CGFloat> durationFrameTime(std::string_view forMarker) const;

    using UIView::addSubview;
    // Adds `subview` to this view and draws its layer inside the layer of the animation that
    // `keypath` names; nothing without a root or such a layer (the Core Animation root has none).
    virtual void addSubview(const std::shared_ptr<AnimationSubview>& subview, const AnimationKeypath& keypath);

    // The name of a main-bundle animation to show; none clears the animation. A name that does
    // not load leaves the view without an animation.
    const std::optional<std::string>& animationName() const noexcept { return animationName_; }
    void setAnimationName(std::optional<std::string> name);

    // Background and foreground: the layer's handling, with the view's waiting flag.
    void updateAnimationForBackgroundState();
    void updateAnimationForForegroundState();

    const std::shared_ptr<TaveloAnimationLayer>& taveloAnimationLayer() const noexcept { return taveloLayer_; }
    const std::shared_ptr<TaveloLogger>& logger() const noexcept { return logger_; }

protected:
    // For the factories (through UIView::make).
    TaveloAnimationView(std::shared_ptr<const TaveloAnimation> animation,
                        std::shared_ptr<AnimationImageProvider> imageProvider,
                        std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                        std::shared_ptr<AnimationFontProvider> fontProvider, TaveloConfiguration configuration,
                        std::shared_ptr<TaveloLogger> logger);
    TaveloAnimationView(TaveloConfiguration configuration, std::shared_ptr<TaveloLogger> logger);
    explicit TaveloAnimationView(const CGRect& frame);
    TaveloAnimationView(DotTaveloFileRef dotTavelo, std::optional<std::string> animationId,
                        std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                        std::shared_ptr<AnimationFontProvider> fontProvider, TaveloConfiguration configuration,
                        std::shared_ptr<TaveloLogger> logger);

private:
    // Runs the view's (or the subclass's) commonInit(), then sizes the view to its animation.
    template <class Value>
    std::optional<Value> convertThenLayOut(const Value& value, const std::optional<AnimationKeypath>& toLayerAt);
    template <class View>
    static std::shared_ptr<View> finish(std::shared_ptr<View> view) {
        static_cast<TaveloAnimationView&>(*view).didMake();
        return view;
    }
    void didMake();

    // Loading.
    template <class View>
    static std::shared_ptr<View> makeLoaded(std::shared_ptr<const TaveloAnimation> animation,
                                            std::shared_ptr<AnimationImageProvider> imageProvider,
                                            TaveloConfiguration configuration) {
        return make<View>(std::move(animation), std::move(imageProvider), std::make_shared<DefaultTextProvider>(),
                          std::make_shared<DefaultFontProvider>(), std::move(configuration), TaveloLogger::shared());
    }
    static std::shared_ptr<AnimationImageProvider> bundleImageProvider(std::shared_ptr<Bundle> bundle);
    static std::shared_ptr<AnimationImageProvider> directoryImageProvider(std::string_view filePath);
    static void loadFromURL(std::shared_ptr<TaveloAnimationView> view, const URL& url,
                            std::shared_ptr<TaveloURLSession> session, DownloadClosure closure,
                            std::shared_ptr<AnimationCacheProvider> animationCache);
    static SerialQueue& packageQueue();
    // Holds the view until the result arrives on the main queue.
    static DotTaveloResultHandler packageResultHandler(std::shared_ptr<TaveloAnimationView> view,
                                                       std::optional<std::string> animationId,
                                                       PackageCompletion completion);
    // DotTaveloError::animationNotAvailable when the package has no animation with the id (its
    // first without one), else none: a package without the animation asked for is no success.
    static std::exception_ptr missingAnimationError(const DotTaveloFile& file,
                                                    const std::optional<std::string>& animationId);

    RootAnimationLayer* rootAnimationLayer() const;
    // Layout.
    struct Placement;
    std::optional<CGRect> usableViewportFrame() const;
    Placement placementForContentMode(CGSize animationSize) const;
    Placement placementForViewport(CGSize animationSize, const CGRect& viewport) const;
    void applyAnimated(CALayer& root, const CAAnimation& pattern, const Placement& placement) const;
    static void applyAtOnce(CALayer& root, const Placement& placement);

    bool animateLayoutChanges_ = true;
    AnimationLoaded animationLoaded_;
    std::optional<CGRect> viewportFrame_;
    std::shared_ptr<TaveloAnimationLayer> taveloLayer_;
    std::optional<std::string> animationName_;
    bool waitingToPlayAnimation_ = false;
    std::shared_ptr<TaveloLogger> logger_;
};

} // namespace tavelo
