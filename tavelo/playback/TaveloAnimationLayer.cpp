/*
 * Hosts one animation in a layer and chooses the engine that draws it. buildRootAnimationLayer is
 * the centre: it discards the current root, creates one for the requested engine and gives it the
 * state kept here, such as value providers and screen scale. The automatic option tries Core
 * Animation first; on a compatibility issue or a failed set-up, fallBack rebuilds with the
 * main-thread engine and carries over the frame and the interrupted playback. The main constructor
 * only stores its arguments, and didBecomeOwned builds the first root, because building needs a
 * layer already owned by a shared pointer.
 */
#include "tavelo/playback/TaveloAnimationLayer.hpp"

#include "platform/foundation/Bundle.hpp"
#include "tavelo/coreanimation/animations/CompatibilityTracker.hpp"
#include "tavelo/coreanimation/animations/ValueProviderStore.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/dynamic/BundleImageProvider.hpp"
#include "tavelo/dynamic/CachedImageProvider.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace tavelo {

namespace {

std::shared_ptr<AnimationImageProvider> mainBundleImageProvider() {
    return std::make_shared<BundleImageProvider>(Bundle::main(), std::nullopt, std::string(kCAGravityResize));
}

// The class name without namespaces, as a stop message names it.
std::string unqualifiedName(const std::type_info& type) {
    // __cxa_demangle returns a malloc'ed buffer that the caller must free. On failure it returns
    // null, the mangled name is used instead, and free accepts the null.
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Cuts through the last "::", so "tavelo::TaveloAnimationLayer" becomes
    // "TaveloAnimationLayer".
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

std::string issueList(const std::vector<CompatibilityIssue>& issues) {
    std::string list;
    for (const auto& issue : issues) {
        if (!list.empty()) list += '\n';
        list += issue.description();
    }
    return list;
}

constexpr std::string_view kFallbackTail =
    "Automatically falling back to Main Thread rendering engine. This fallback comes with some additional performance\n"
    "overhead, which can be reduced by manually specifying that this animation should always use the Main Thread "
    "engine.\n";

} // namespace

// MARK: - Construction

std::shared_ptr<TaveloAnimationLayer> TaveloAnimationLayer::make(
    std::shared_ptr<const TaveloAnimation> animation, std::shared_ptr<AnimationImageProvider> imageProvider,
    std::shared_ptr<AnimationKeypathTextProvider> textProvider, std::shared_ptr<AnimationFontProvider> fontProvider,
    TaveloConfiguration configuration, std::shared_ptr<TaveloLogger> logger) {
    return makeSubclass<TaveloAnimationLayer>(std::move(animation), std::move(imageProvider), std::move(textProvider),
                                              std::move(fontProvider), std::move(configuration), std::move(logger));
}

std::shared_ptr<TaveloAnimationLayer> TaveloAnimationLayer::make(TaveloConfiguration configuration,
                                                                 std::shared_ptr<TaveloLogger> logger) {
    // No animation: didBecomeOwned builds no root and leaves the frame alone.
    return make(nullptr, nullptr, std::make_shared<DefaultTextProvider>(), std::make_shared<DefaultFontProvider>(),
                std::move(configuration), std::move(logger));
}

// A null image provider is replaced by the main bundle's. No root is built here, since weakSelf
// cannot work before a shared pointer owns the object.
TaveloAnimationLayer::TaveloAnimationLayer(std::shared_ptr<const TaveloAnimation> animation,
                                           std::shared_ptr<AnimationImageProvider> imageProvider,
                                           std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                           std::shared_ptr<AnimationFontProvider> fontProvider,
                                           TaveloConfiguration configuration, std::shared_ptr<TaveloLogger> logger)
    : configuration_(std::move(configuration)), animation_(std::move(animation)),
      imageProvider_(imageProvider ? std::move(imageProvider) : mainBundleImageProvider()),
      textProvider_(std::move(textProvider)), fontProvider_(std::move(fontProvider)), logger_(std::move(logger)) {}

// The copying form behind clonePresentation; any other layer type aborts the process. It shares
// the animation and providers but takes no root, value providers or playback context, so the
// copy's destructor finds no playback to stop. The shared configuration only fills the member
// until the type check has passed.
TaveloAnimationLayer::TaveloAnimationLayer(InitLayer tag, const CALayer& layer)
    : CALayer(tag, layer), configuration_(TaveloConfiguration::shared()) {
    const auto* other = dynamic_cast<const TaveloAnimationLayer*>(&layer);
    if (!other) {
        std::fprintf(stderr, "TaveloAnimationLayer.init(layer:) incorrectly called with %s\n",
                     unqualifiedName(typeid(layer)).c_str());
        std::abort();
    }
    animation_ = other->animation_;
    imageProvider_ = other->imageProvider_;
    textProvider_ = other->textProvider_;
    fontProvider_ = other->fontProvider_;
    logger_ = other->logger_;
    screenScale_ = other->screenScale_;
    configuration_ = other->configuration_;
}

std::shared_ptr<CALayer> TaveloAnimationLayer::clonePresentation() const {
    return std::make_shared<TaveloAnimationLayer>(InitLayer{}, *this);
}

TaveloAnimationLayer::~TaveloAnimationLayer() {
    // Playback is an animation attached to the root, not to this layer, so it is removed there.
    if (animationContext_ && rootLayer_) rootLayer_->removeAnimation(playbackAnimationKey());
}

void TaveloAnimationLayer::didBecomeOwned() {
    buildRootAnimationLayer(configuration_.renderingEngine);
    // The layer takes the animation's size here; setAnimation rebuilds the root without repeating
    // this step.
    if (animation_) setFrame(CGRect(0, 0, animation_->width, animation_->height));
}

std::weak_ptr<TaveloAnimationLayer> TaveloAnimationLayer::weakSelf() {
    // shared_from_this throws std::bad_weak_ptr while no shared pointer owns the layer, so this
    // must not run in a constructor or destructor.
    return std::static_pointer_cast<TaveloAnimationLayer>(shared_from_this());
}

// MARK: - Engine choice

void TaveloAnimationLayer::buildRootAnimationLayer(RenderingEngineOption option) {
    // Adding and removing the root is never animated.
    setActions({{"sublayers", nullptr}});
    // Goes first, because the playback is attached to the root that is about to be dropped.
    removePlaybackAnimation();
    if (rootLayer_) rootLayer_->removeFromSuperlayer();
    // rootLayer_ is the owner; the three pointers below are raw views of the same object and would
    // dangle if they were not cleared with it.
    rootLayer_.reset();
    root_ = nullptr;
    coreAnimationRoot_ = nullptr;
    mainThreadRoot_ = nullptr;
    if (!animation_) return;

    std::shared_ptr<CALayer> layer;
    if (option == RenderingEngineOption::mainThread) {
        layer = createMainThreadRootLayer();
    } else if (option == RenderingEngineOption::coreAnimation) {
        layer = createCoreAnimationRootLayer();
    } else {
        layer = createAutomaticEngineRootLayer();
    }
    // None: no root, or a fallback already installed the main-thread root in a nested build.
    if (!layer) return;

    auto* root = dynamic_cast<RootAnimationLayer*>(layer.get());
    root->setTaveloAnimationLayer(weakSelf());
    // Providers are kept in this layer and replayed onto each new root; otherwise an engine change
    // or fallback would lose them.
    for (const auto& [keypath, provider] : valueProviders_) root->setValueProvider(provider, keypath);
    // Runs before root_ is set, so a setValueProvider call on this layer from the callback has no
    // effect. The option passed is the requested one, which can be automatic.
    if (animationLayerDidLoad_) animationLayerDidLoad_(*this, option);
    root->setRenderScale(screenScale_);
    addSublayer(layer);
    // Set before display is requested, because the automatic engine's set-up callbacks ignore
    // reports from a root that is not coreAnimationRoot_.
    rootLayer_ = std::move(layer);
    root_ = root;
    coreAnimationRoot_ = dynamic_cast<CoreAnimationLayer*>(root);
    mainThreadRoot_ = dynamic_cast<MainThreadAnimationLayer*>(root);
    root_->reloadImages();
    rootLayer_->setNeedsDisplay();
    setNeedsLayout();
    // A build ends at the start frame; fallBack puts the earlier frame back afterwards.
    setCurrentFrame(animation_->startFrame);
}

std::shared_ptr<CALayer> TaveloAnimationLayer::createMainThreadRootLayer() {
    auto root = std::make_shared<MainThreadAnimationLayer>(
        animation_, cachedImageProvider(imageProvider_), textProvider_, fontProvider_, maskAnimationToBounds_, logger_);
    root->setForceDisplayUpdateOnEachFrame(mainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame_);
    return root;
}

std::shared_ptr<CALayer> TaveloAnimationLayer::createCoreAnimationRootLayer() {
    std::shared_ptr<CoreAnimationLayer> root;
    try {
        root = CoreAnimationLayer::make(animation_, cachedImageProvider(imageProvider_), textProvider_, fontProvider_,
                                        maskAnimationToBounds_, CompatibilityTracker::Mode::track, logger_);
    } catch (const std::exception& error) {
        // The layer is left without a root in this case, since null makes buildRootAnimationLayer
        // return early.
        logger_->assertionFailure([&] { return std::string("Encountered unexpected error ") + error.what(); });
        return nullptr;
    }
    // The explicit engine never falls back: it says what it cannot show, and shows the rest.
    root->didSetUpAnimation = [logger = logger_](const std::vector<CompatibilityIssue>& issues) {
        logger->assert_([&] { return issues.empty(); }, [&] {
            return "Encountered Core Animation compatibility issues while setting up animation:\n" + issueList(issues) +
                   "\n\n"
                   "This animation cannot be rendered correctly by the Core Animation engine.\n"
                   "To resolve this issue, you can use `RenderingEngineOption.automatic`, which automatically "
                   "falls back\n"
                   "to the Main Thread rendering engine when necessary, or just use "
                   "`RenderingEngineOption.mainThread`.\n";
        });
    };
    return root;
}

// A compatibility issue can surface in two places: thrown out of make and handled here, or
// reported later through the callbacks. Any other exception from make is logged and leaves no
// root, with no fallback.
std::shared_ptr<CALayer> TaveloAnimationLayer::createAutomaticEngineRootLayer() {
    std::shared_ptr<CoreAnimationLayer> root;
    try {
        root = CoreAnimationLayer::make(animation_, cachedImageProvider(imageProvider_), textProvider_, fontProvider_,
                                        maskAnimationToBounds_, CompatibilityTracker::Mode::abort, logger_);
    } catch (const CompatibilityTracker::Error& error) {
        fallBackToMainThreadEngine({error.encounteredCompatibilityIssue()});
        return nullptr;
    } catch (const std::exception& error) {
        logger_->assertionFailure([&] { return std::string("Encountered unexpected error ") + error.what(); });
        return nullptr;
    }
    // Reports of a root that has since been replaced are old news: the layer already rebuilt.
    const CoreAnimationLayer* built = root.get();
    // The layer is captured weakly because the callback is stored in a root that the layer owns; a
    // strong capture would form a cycle and keep both alive. The raw pointer built is only
    // compared, never dereferenced.
    root->didSetUpAnimation = [layer = weakSelf(), built](const std::vector<CompatibilityIssue>& issues) {
        const auto self = layer.lock();
        if (self && self->coreAnimationRoot_ == built) self->fallBackToMainThreadEngine(issues);
    };
    // A set-up that failed for another reason shows nothing either.
    root->didFailToSetUpAnimation = [layer = weakSelf(), built](std::exception_ptr error) {
        const auto self = layer.lock();
        if (!self || self->coreAnimationRoot_ != built) return;
        try {
            // Rethrowing is how a message is read out of an exception_ptr; anything not derived
            // from std::exception gets the fixed text below.
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            self->fallBackToMainThreadEngine(std::string_view(failure.what()));
        } catch (...) {
            self->fallBackToMainThreadEngine(std::string_view("an error of unknown type"));
        }
    };
    return root;
}

void TaveloAnimationLayer::fallBackToMainThreadEngine(const std::vector<CompatibilityIssue>& issues) {
    // An empty list reports a set-up without issues, so the Core Animation root stays.
    if (issues.empty()) return;
    fallBack([&] {
        return "Encountered Core Animation compatibility issue while setting up animation:\n" + issueList(issues) +
               "\n"
               "This animation may have additional compatibility issues, but animation setup was cancelled early to "
               "avoid wasted work.\n\n" +
               std::string(kFallbackTail);
    });
}

void TaveloAnimationLayer::fallBackToMainThreadEngine(std::string_view error) {
    fallBack([&] {
        return "Encountered an unexpected error while setting up animation with the Core Animation engine:\n" +
               std::string(error) + "\n\n" + std::string(kFallbackTail);
    });
}

void TaveloAnimationLayer::fallBack(const std::function<std::string()>& message) {
    logger_->warn(message);
    // Both values are taken before the rebuild, which removes the playback and drops the root. If
    // the layer was at frame 42, the new root first goes to its start frame and is then set back
    // to 42. Without a root, as when make threw during a build, the frame is 0.
    const std::optional<AnimationContext> context = animationContext_;
    const CGFloat frame = root_ ? root_->currentFrame() : 0;
    // The interrupted playback reports nothing; its block goes on with the new delegate below.
    if (context && context->closure) context->closure->ignoreDelegate = true;
    // configuration_ keeps the automatic option, so the next setAnimation tries Core Animation
    // again.
    buildRootAnimationLayer(RenderingEngineOption::mainThread);
    setCurrentFrame(frame);
    if (context) {
        // The old delegate stays muted, so its completion block moves to a fresh one; without an
        // old delegate the block is empty. Range and frame rate are passed on unchanged.
        auto delegate = std::make_shared<AnimationCompletionDelegate>(
            context->closure ? context->closure->completionBlock : Completion{});
        installPlaybackAnimation(AnimationContext{context->playFrom, context->playTo, context->framerate, delegate});
    }
}

std::optional<RenderingEngine> TaveloAnimationLayer::currentRenderingEngine() const {
    // An explicitly configured engine is reported even without a root. Under the automatic option
    // the installed root decides, and there is no answer until one exists.
    if (const auto engine = configuration_.renderingEngine.specificEngine()) return engine;
    if (coreAnimationRoot_) return RenderingEngine::coreAnimation;
    if (root_) return RenderingEngine::mainThread;
    return std::nullopt;
}

bool TaveloAnimationLayer::isCoreAnimationEngineInUse() const {
    if (const auto engine = configuration_.renderingEngine.specificEngine()) {
        return *engine == RenderingEngine::coreAnimation;
    }
    // Without a root this answers true, where currentRenderingEngine gives none: the automatic
    // option tries Core Animation first.
    return !root_ || coreAnimationRoot_;
}

void TaveloAnimationLayer::setConfiguration(TaveloConfiguration configuration) {
    const bool engineChanged =
        configuration.renderingEngine.description() != configuration_.renderingEngine.description();
    configuration_ = std::move(configuration);
    // Other settings are only stored. A rebuild stops the playback and returns to the start frame,
    // so it is kept to real engine changes.
    if (engineChanged) buildRootAnimationLayer(configuration_.renderingEngine);
}

// Null is allowed: it removes the root and skips the callback. Otherwise the callback runs after
// the build, and the stored value providers carry over to the new animation.
void TaveloAnimationLayer::setAnimation(std::shared_ptr<const TaveloAnimation> animation) {
    animation_ = std::move(animation);
    buildRootAnimationLayer(configuration_.renderingEngine);
    if (animation_ && animationLoaded_) animationLoaded_(*this, animation_);
}

void TaveloAnimationLayer::setAnimationLoaded(LoadedCallback callback) {
    animationLoaded_ = std::move(callback);
    // An animation that is already set is reported at once, so a callback installed late does not
    // miss it.
    if (animation_ && animationLoaded_) animationLoaded_(*this, animation_);
}

// MARK: - Value providers

void TaveloAnimationLayer::setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider,
                                            const AnimationKeypath& keypath) {
    // Without a root the provider is not even stored, so it must be set once an animation has
    // produced one.
    if (!root_) return;
    // One entry is kept per equal keypath: a second provider for the same keypath replaces the
    // first in its place, and a rebuild replays only the latest.
    const auto found = std::find_if(valueProviders_.begin(), valueProviders_.end(),
                                    [&](const auto& entry) { return entry.first == keypath; });
    if (found != valueProviders_.end()) {
        found->second = valueProvider;
    } else {
        valueProviders_.emplace_back(keypath, valueProvider);
    }
    root_->setValueProvider(std::move(valueProvider), keypath);
}

void TaveloAnimationLayer::removeValueProvider(const AnimationKeypath& keypath) {
    if (!root_) return;
    // Entries go by matches, not equality, so one call may drop several. The list must be pruned
    // along with the root, or the next build would bring the removed providers back.
    std::erase_if(valueProviders_, [&](const auto& entry) { return matches(entry.first, keypath); });
    root_->removeValueProvider(keypath);
}

} // namespace tavelo
