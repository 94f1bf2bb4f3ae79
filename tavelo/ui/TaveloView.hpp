#pragma once

#include "platform/declarative/HostingController.hpp"
#include "platform/declarative/MainActorTask.hpp"
#include "platform/declarative/State.hpp"
#include "platform/declarative/View.hpp"
#include "tavelo/packages/DotTaveloConfigurationComponents.hpp"
#include "tavelo/playback/TaveloAnimationSource.hpp"
#include "tavelo/playback/TaveloAnimationView.hpp"
#include "tavelo/ui/AnyEquatable.hpp"
#include "tavelo/ui/SwiftUIView.hpp"

#include <algorithm>
#include <concepts>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace tavelo {

// The declarative view of one animation, shown in one hosted TaveloAnimationView that is made
// once per identity and then only updated. The animation is given (an animation or a package)
// or comes from a loader; until a loader's result arrives the hosted view is transparent and the
// placeholder shows over it.
//
// Every update first runs the update step, then `configurations` in order. The update step
// compares before it acts: with an unchanged value it changes nothing on the hosted view (a
// package without animations shown over an earlier animation is handed over again each time).
//
// Loading: each appearance, and each change of the reload trigger, starts a load. The view keeps
// its running load for its identity: starting another cancels it (the loader's stop token is
// requested, its result and any warning are dropped), and so does the identity leaving the host.
// A loader's error is warned through `logger` and keeps what was shown.
//
// Deferred work (animationDidLoad, the realtime binding writes) runs on the main queue, outside
// the host's pass, and does nothing once the hosted view is gone. Main thread only.
class TaveloView : public View<TaveloView> {
public:
    using Hosting = SwiftUIView<TaveloAnimationView, std::monostate>;
    using ConfigurationContext = Hosting::ConfigurationContext;
    using Configuration = Hosting::Configuration;
    using Source = std::optional<TaveloAnimationSource>;
    using Loader = std::function<std::future<Source>(std::stop_token)>;
    using AnimationLoader = std::function<std::future<std::shared_ptr<const TaveloAnimation>>(std::stop_token)>;
    using DotTaveloLoader = std::function<std::future<DotTaveloFileRef>(std::stop_token)>;
    using PlaceholderBuilder = std::function<AnyView()>;
    using AnimationDidLoad = std::function<void(const TaveloAnimationSource&)>;
    using Completion = std::function<void(bool finished)>;
    using ImageProvider = std::shared_ptr<AnimationImageProvider>;

    struct ImageProviderConfiguration {
        ImageProvider imageProvider;
        std::function<bool(const ImageProvider&, const ImageProvider&)> imageProvidersAreEqual;
    };

    // The text of a loader's failure, before the error's description.
    static constexpr std::string_view kLoadFailurePrefix = "Failed to load asynchronous Tavelo animation with error: ";

    // An animation or a package shown from the first update; none shows nothing and loads nothing.
    explicit TaveloView(std::shared_ptr<const TaveloAnimation> animation);
    explicit TaveloView(DotTaveloFileRef dotTaveloFile);
    // Loaders; without a placeholder an empty view stands in. Animations and packages are wrapped
    // into sources, none stays none, errors pass through.
    static TaveloView loading(AnimationLoader loader, PlaceholderBuilder placeholder = emptyPlaceholder());
    static TaveloView loading(DotTaveloLoader loader, PlaceholderBuilder placeholder = emptyPlaceholder());
    static TaveloView loading(Loader loader, PlaceholderBuilder placeholder = emptyPlaceholder());

    using Body = ModifiedContent<
        ModifiedContent<ModifiedContent<ModifiedContent<Hosting, OpacityModifier>, OverlayModifier<AnyView>>,
                        OnAppearModifier>,
        OnChangeModifier<std::optional<AnyEquatable>>>;
    // The hosted view (opacity 1 with a source, else 0), the centred placeholder over it (opacity
    // 1 without a source, else 0; nothing without a placeholder), loading on appearance and
    // reloading on each change of the trigger.
    Body body() const;
    // The states the host keeps for the identity.
    auto dynamicProperties() { return std::tie(remoteAnimation_, runningLoad_); }

    // Wrapped in a timeline that reports, at each tick, the hosted view's realtime progress (or
    // the layer's realtime frame) into the binding, deferred to the main queue. Without a binding
    // the timeline is paused and nothing is written.
    TimelineView<TaveloView> getRealtimeAnimationProgress(std::optional<Binding<CGFloat>> progress) const;
    TimelineView<TaveloView> getRealtimeAnimationFrame(std::optional<Binding<CGFloat>> frame) const;

    // Modifiers: each returns a changed copy; appended closures run after the update step, in
    // the order applied, with the hosted view.
    [[nodiscard]] TaveloView configure(std::function<void(TaveloAnimationView&)> configure) const;
    // A property of the hosted view, named by its getter and setter, written at every update.
    template <class Getter, class Setter, class Value>
    [[nodiscard]] TaveloView configure(Getter, Setter setter, Value value) const {
        return configure([setter, value](TaveloAnimationView& view) { std::invoke(setter, view, value); });
    }
    // The same for an equality-comparable value: written only when the property differs.
    template <class Getter, class Setter, class Value>
        requires std::equality_comparable<Value>
    [[nodiscard]] TaveloView configure(Getter getter, Setter setter, Value value) const {
        return configure([getter, setter, value](TaveloAnimationView& view) {
            if (!(std::invoke(getter, view) == value)) std::invoke(setter, view, value);
        });
    }
    [[nodiscard]] TaveloView resizable() const;
    [[nodiscard]] TaveloView intrinsicSize() const;
    [[nodiscard]] TaveloView playbackMode(TaveloPlaybackMode mode) const;
    [[nodiscard]] TaveloView play(TaveloPlaybackMode mode) const { return playbackMode(std::move(mode)); }
    [[nodiscard]] TaveloView playing(TaveloPlaybackMode::PlaybackMode mode) const;
    [[nodiscard]] TaveloView paused(TaveloPlaybackMode::PausedState at) const;
    // From the frame shown (an open start) to the end, once.
    [[nodiscard]] TaveloView play() const { return play(TaveloLoopMode::playOnce()); }
    [[nodiscard]] TaveloView playing() const { return play(); }
    // From progress 0 to 1, looping.
    [[nodiscard]] TaveloView looping() const;
    [[nodiscard]] TaveloView play(TaveloLoopMode loopMode) const;
    [[nodiscard]] TaveloView playing(TaveloLoopMode loopMode) const { return play(loopMode); }
    // Paused there; none leaves the value as it is.
    [[nodiscard]] TaveloView currentProgress(std::optional<CGFloat> progress) const;
    [[nodiscard]] TaveloView currentFrame(std::optional<CGFloat> frame) const;
    [[nodiscard]] TaveloView currentTime(std::optional<double> time) const;
    [[nodiscard]] TaveloView animationSpeed(double speed) const;
    [[nodiscard]] TaveloView animationDidLoad(AnimationDidLoad didLoad) const;
    // Chains: the earlier handler first, then this one (when given), with the same flag.
    [[nodiscard]] TaveloView animationDidFinish(Completion completion) const;
    [[nodiscard]] TaveloView backgroundBehavior(TaveloBackgroundBehavior behavior) const;
    // An accessibility element exactly when a label is given; none clears the label.
    [[nodiscard]] TaveloView accessibilityLabel(std::optional<std::string> label) const;
    // Used at creation; later updates assign it to the layer when it differs.
    [[nodiscard]] TaveloView configuration(TaveloConfiguration configuration) const;
    [[nodiscard]] TaveloView logger(std::shared_ptr<TaveloLogger> logger) const;
    [[nodiscard]] TaveloView dotTaveloConfigurationComponents(DotTaveloConfigurationComponents components) const;
    template <class T>
        requires std::equality_comparable<T>
    [[nodiscard]] TaveloView reloadAnimationTrigger(T value, bool showPlaceholder) const {
        TaveloView copy = *this;
        copy.reloadAnimationTrigger_ = AnyEquatable(std::move(value));
        copy.showPlaceholderWhileReloading_ = showPlaceholder;
        return copy;
    }

    // Providers of an equality-comparable concrete type: compared as that type, a provider of
    // another type counting as different.
    template <class P>
        requires std::derived_from<P, AnimationImageProvider> && std::equality_comparable<P>
    [[nodiscard]] TaveloView imageProvider(std::shared_ptr<P> provider) const {
        TaveloView copy = *this;
        copy.imageProviderConfiguration_ = ImageProviderConfiguration{
            std::move(provider), [](const ImageProvider& a, const ImageProvider& b) { return sameAs<P>(a, b); }};
        return copy;
    }
    template <class P>
        requires std::derived_from<P, AnimationKeypathTextProvider> && std::equality_comparable<P>
    [[nodiscard]] TaveloView textProvider(std::shared_ptr<P> provider) const {
        TaveloView copy = settingProvider(provider, &TaveloAnimationLayer::textProvider,
                                          &TaveloAnimationView::setTextProvider);
        copy.textProvider_ = std::move(provider);
        return copy;
    }
    template <class P>
        requires std::derived_from<P, AnimationFontProvider> && std::equality_comparable<P>
    [[nodiscard]] TaveloView fontProvider(std::shared_ptr<P> provider) const {
        TaveloView copy = settingProvider(provider, &TaveloAnimationLayer::fontProvider,
                                          &TaveloAnimationView::setFontProvider);
        copy.fontProvider_ = std::move(provider);
        return copy;
    }
    template <class P>
        requires std::derived_from<P, AnyValueProvider> && std::equality_comparable<P>
    [[nodiscard]] TaveloView valueProvider(std::shared_ptr<P> provider, AnimationKeypath keypath) const {
        TaveloView copy = *this;
        copy.configurations.push_back([provider, keypath](const ConfigurationContext& context) {
            TaveloAnimationView& view = *context.providedView();
            const auto& stored = view.taveloAnimationLayer()->valueProviders();
            const auto entry = std::find_if(stored.begin(), stored.end(),
                                            [&](const auto& pair) { return pair.first == keypath; });
            if (entry == stored.end() || !sameAs<P>(entry->second, provider)) view.setValueProvider(provider, keypath);
        });
        return copy;
    }

    // The fields.
    std::vector<Configuration> configurations;
    const Source& localAnimation() const noexcept { return localAnimation_; }
    const std::optional<TaveloPlaybackMode>& playbackMode() const noexcept { return playbackMode_; }
    const std::optional<double>& animationSpeed() const noexcept { return animationSpeed_; }
    const std::optional<AnyEquatable>& reloadAnimationTrigger() const noexcept { return reloadAnimationTrigger_; }
    const Loader& loadAnimation() const noexcept { return loadAnimation_; }
    const AnimationDidLoad& animationDidLoad() const noexcept { return animationDidLoad_; }
    const Completion& animationCompletionHandler() const noexcept { return animationCompletionHandler_; }
    bool showPlaceholderWhileReloading() const noexcept { return showPlaceholderWhileReloading_; }
    const std::shared_ptr<AnimationKeypathTextProvider>& textProvider() const noexcept { return textProvider_; }
    const std::shared_ptr<AnimationFontProvider>& fontProvider() const noexcept { return fontProvider_; }
    const TaveloConfiguration& configuration() const noexcept { return configuration_; }
    DotTaveloConfigurationComponents dotTaveloConfigurationComponents() const noexcept { return components_; }
    const std::shared_ptr<TaveloLogger>& logger() const noexcept { return logger_; }
    SwiftUIMeasurementContainerStrategy sizing() const noexcept { return sizing_; }
    const PlaceholderBuilder& placeholder() const noexcept { return placeholder_; }
    const std::optional<ImageProviderConfiguration>& imageProviderConfiguration() const noexcept {
        return imageProviderConfiguration_;
    }
    // The given animation, else what the last load stored.
    const Source& effectiveSource() const noexcept {
        return localAnimation_ ? localAnimation_ : remoteAnimation_.get();
    }

private:
    // The load of one identity. The host makes each identity's state from a copy of the
    // initial value, and a copy starts without a load: identities never share one.
    struct RunningLoad {
        RunningLoad() = default;
        RunningLoad(const RunningLoad&) {}
        RunningLoad& operator=(const RunningLoad&) = delete;
        mutable MainActorTask<Source> task;
    };
    // What loading and reloading use of the value, with the identity's states.
    struct Loading {
        Loader loader;
        State<Source> remoteAnimation;
        State<RunningLoad> runningLoad;
        std::shared_ptr<TaveloLogger> logger;
        bool showPlaceholderWhileReloading;

        void start() const;
        void reload() const;
    };
    // The update step, with what it reads of the value.
    struct Update {
        Source source;
        std::optional<TaveloPlaybackMode> playbackMode;
        std::optional<double> animationSpeed;
        std::optional<ImageProviderConfiguration> imageProviderConfiguration;
        DotTaveloConfigurationComponents components;
        AnimationDidLoad animationDidLoad;
        Completion completion;

        void operator()(const ConfigurationContext& context) const;
    };

    TaveloView(Source local, Loader loader, PlaceholderBuilder placeholder);
    static PlaceholderBuilder emptyPlaceholder();
    // Both providers of type P and equal; a provider of another type, or none, is different.
    template <class P, class A, class B>
    static bool sameAs(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) {
        const auto* left = dynamic_cast<const P*>(a.get());
        const auto* right = dynamic_cast<const P*>(b.get());
        return left && right && static_cast<bool>(*left == *right);
    }

    // Appends a closure that sets the provider unless the layer's current one equals it as a P.
    template <class P, class Current, class Set>
    TaveloView settingProvider(std::shared_ptr<P> provider, Current current, Set set) const {
        return configure([provider = std::move(provider), current, set](TaveloAnimationView& view) {
            if (!sameAs<P>(std::invoke(current, *view.taveloAnimationLayer()), provider)) {
                std::invoke(set, view, provider);
            }
        });
    }
    Hosting hosting() const;
    TimelineView<TaveloView> realtime(std::optional<Binding<CGFloat>> binding,
                                      CGFloat (*read)(const TaveloAnimationView&)) const;

    State<Source> remoteAnimation_;
    State<RunningLoad> runningLoad_;
    Source localAnimation_;
    std::optional<TaveloPlaybackMode> playbackMode_;
    std::optional<double> animationSpeed_;
    std::optional<AnyEquatable> reloadAnimationTrigger_;
    Loader loadAnimation_;
    AnimationDidLoad animationDidLoad_;
    Completion animationCompletionHandler_;
    bool showPlaceholderWhileReloading_ = false;
    std::shared_ptr<AnimationKeypathTextProvider> textProvider_ = std::make_shared<DefaultTextProvider>();
    std::shared_ptr<AnimationFontProvider> fontProvider_ = std::make_shared<DefaultFontProvider>();
    TaveloConfiguration configuration_ = TaveloConfiguration::shared();
    DotTaveloConfigurationComponents components_ = DotTaveloConfigurationComponents::imageProvider;
    std::shared_ptr<TaveloLogger> logger_ = TaveloLogger::shared();
    SwiftUIMeasurementContainerStrategy sizing_ = SwiftUIMeasurementContainerStrategy::automatic;
    PlaceholderBuilder placeholder_;
    std::optional<ImageProviderConfiguration> imageProviderConfiguration_;
};

} // namespace tavelo
