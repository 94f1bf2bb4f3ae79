/*
 * Turns a view value into a hosted TaveloAnimationView with a placeholder over it, and keeps the
 * hosted view current. body asks effectiveSource what to show and sets both opacities from the
 * answer; hosting puts the Update step ahead of the modifiers' steps. Loading runs the loader on
 * appearance or on a trigger change and stores its result in the remoteAnimation state, where the
 * next body finds it. Realtime reporting appends one more step and wraps the view in a timeline.
 */
#include "tavelo/ui/TaveloView.hpp"

#include "platform/dispatch/DispatchQueue.hpp"
#include "tavelo/ui/OnEquatableChange.hpp"

#include <exception>
#include <stdexcept>
#include <utility>

namespace tavelo {

namespace {

// Where a load's failure is reported from.
constexpr CallSite kLoadFailureSite{"TaveloView", 529};

// An exception_ptr cannot be inspected directly, so the error is thrown again to learn its type;
// one not derived from std::exception gets the fixed text.
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

void warnLoadFailure(const TaveloLogger& logger, const std::exception_ptr& error) {
    logger.warn([&] { return std::string(TaveloView::kLoadFailurePrefix) + describe(error); }, kLoadFailureSite);
}

// The loader's future turned into a source's, when the loader's result is ready.
template <class T>
TaveloView::Loader wrapped(std::function<std::future<T>(std::stop_token)> loader) {
    return [loader = std::move(loader)](std::stop_token stop) {
        // The loader is called while this capture is built, so its work begins at once and an
        // exception it throws here reaches the catch in Loading::start. Only the conversion is
        // deferred, until the returned future is waited on or read.
        return std::async(std::launch::deferred, [result = loader(std::move(stop))]() mutable -> TaveloView::Source {
            if (auto loaded = result.get()) return animationSource(std::move(loaded));
            return std::nullopt;
        });
    };
}

// The result points into the source and is valid only as long as it; null means a package, whose
// animation the caller picks.
const std::shared_ptr<const TaveloAnimation>* animationOf(const TaveloAnimationSource& source) {
    if (const auto* plain = std::get_if<TaveloAnimationSource::TaveloAnimationCase>(&source.value)) {
        return &plain->animation;
    }
    return nullptr;
}

} // namespace

// MARK: - Making

TaveloView::TaveloView(Source local, Loader loader, PlaceholderBuilder placeholder)
    : localAnimation_(std::move(local)), loadAnimation_(std::move(loader)), placeholder_(std::move(placeholder)) {}

// A null animation must become an empty source, since body decides visibility by whether a source
// exists, not by what it holds.
TaveloView::TaveloView(std::shared_ptr<const TaveloAnimation> animation)
    : TaveloView(animation ? Source(animationSource(std::move(animation))) : std::nullopt, nullptr, nullptr) {}

TaveloView::TaveloView(DotTaveloFileRef dotTaveloFile)
    : TaveloView(dotTaveloFile ? Source(animationSource(std::move(dotTaveloFile))) : std::nullopt, nullptr, nullptr) {}

TaveloView TaveloView::loading(AnimationLoader loader, PlaceholderBuilder placeholder) {
    return TaveloView(std::nullopt, wrapped(std::move(loader)), std::move(placeholder));
}

TaveloView TaveloView::loading(DotTaveloLoader loader, PlaceholderBuilder placeholder) {
    return TaveloView(std::nullopt, wrapped(std::move(loader)), std::move(placeholder));
}

TaveloView TaveloView::loading(Loader loader, PlaceholderBuilder placeholder) {
    return TaveloView(std::nullopt, std::move(loader), std::move(placeholder));
}

TaveloView::PlaceholderBuilder TaveloView::emptyPlaceholder() {
    return [] { return AnyView(EmptyView()); };
}

// MARK: - Body

TaveloView::Hosting TaveloView::hosting() const {
    std::vector<Configuration> all;
    all.reserve(configurations.size() + 1);
    // Update goes first so that the modifiers' steps find the source in place and can override
    // what it set.
    all.push_back(Update{effectiveSource(), playbackMode_, animationSpeed_, imageProviderConfiguration_, components_,
                         animationDidLoad_, animationCompletionHandler_});
    all.insert(all.end(), configurations.begin(), configurations.end());
    // Playback mode and speed are not passed at creation; Update applies them.
    auto makeContent = [source = effectiveSource(),
                        imageProvider = imageProviderConfiguration_ ? imageProviderConfiguration_->imageProvider
                                                                    : nullptr,
                        textProvider = textProvider_, fontProvider = fontProvider_, configuration = configuration_,
                        logger = logger_] {
        return TaveloAnimationView::makeFromSource(source, imageProvider, textProvider, fontProvider, configuration,
                                                   logger);
    };
    return Hosting(std::move(all), sizing_, std::monostate(), std::move(makeContent));
}

TaveloView::Body TaveloView::body() const {
    const bool shown = effectiveSource().has_value();
    AnyView overlay = placeholder_ ? AnyView(placeholder_().opacity(shown ? 0 : 1)) : AnyView(EmptyView());
    const Loading loading{loadAnimation_, remoteAnimation_, runningLoad_, logger_, showPlaceholderWhileReloading_};
    // Both views stay in the tree and only their opacities swap, so the hosted view keeps its
    // identity while a load runs.
    auto shownWithPlaceholder = hosting().opacity(shown ? 1 : 0).overlay(std::move(overlay));
    return onEquatableChange(shownWithPlaceholder.onAppear([loading] { loading.start(); }), reloadAnimationTrigger_,
                             [loading](const std::optional<AnyEquatable>&) { loading.reload(); });
}

// MARK: - Loading

void TaveloView::Loading::start() const {
    if (!loader) return;
    // Only the result's state and the logger go into the task: the running load's state holds
    // the task, so the task must not hold that state.
    auto finish = [remote = remoteAnimation, logger = logger](std::future<Source> result) {
        try {
            // An empty result is stored too and brings the placeholder back. If get throws, set is
            // not reached and the state keeps its earlier value.
            remote.set(result.get());
        } catch (...) {
            warnLoadFailure(*logger, std::current_exception());
        }
    };
    MainActorTask<Source>& task = runningLoad.get().task;
    // The earlier load is cancelled first, so that it never writes over this one.
    task.cancel();
    try {
        task = MainActorTask<Source>::start(loader, std::move(finish));
    } catch (...) {
        // A loader that throws before it gives a future fails like one whose future throws.
        warnLoadFailure(*logger, std::current_exception());
    }
}

void TaveloView::Loading::reload() const {
    if (!loader) return;
    // Clearing the state empties effectiveSource, so the placeholder returns until a load
    // succeeds. Without the flag the old animation stays visible meanwhile.
    if (showPlaceholderWhileReloading) remoteAnimation.set(std::nullopt);
    start();
}

// MARK: - Updating the hosted view

void TaveloView::Update::operator()(const ConfigurationContext& context) const {
    if (!source) return;
    TaveloAnimationView& view = *context.providedView();
    TaveloAnimationLayer& layer = *view.taveloAnimationLayer();
    std::optional<TaveloPlaybackMode> mode = playbackMode;
    std::optional<double> speed = animationSpeed;
    // Points at the view's own setting or at packageImages, which is declared at this level so
    // that it outlives the block filling it.
    const std::optional<ImageProviderConfiguration>* images = &imageProviderConfiguration;
    std::optional<ImageProviderConfiguration> packageImages;

    const std::shared_ptr<const TaveloAnimation>* compared = animationOf(*source);
    if (!compared) {
        const DotTaveloFile& file = *std::get<TaveloAnimationSource::DotTaveloFileCase>(source->value).file;
        // Only the first animation's settings count; a package without animations applies none.
        if (!file.animations().empty()) {
            const DotTaveloFile::Animation& first = file.animations().front();
            compared = &first.animation;
            const DotTaveloConfiguration& settings = first.configuration;
            // The package's loop mode adjusts a given mode but starts nothing: without a mode, the
            // playback check below is skipped.
            if (components.contains(DotTaveloConfigurationComponents::loopMode) && mode) {
                mode = mode->replacingLoopMode(settings.loopMode);
            }
            // With this component the package wins: a view speed of 2 and a package speed of 0.5
            // give 0.5. Without it, 2 stays.
            if (components.contains(DotTaveloConfigurationComponents::animationSpeed)) speed = settings.speed;
            if (components.contains(DotTaveloConfigurationComponents::imageProvider) && settings.imageProvider()) {
                packageImages = ImageProviderConfiguration{
                    settings.imageProvider(), [](const ImageProvider& a, const ImageProvider& b) {
                        // Matching file paths make two package providers equal, so one rebuilt for
                        // the same path is not set again. A null or another type fails the cast
                        // and counts as different.
                        const auto* left = dynamic_cast<const DotTaveloImageProvider*>(a.get());
                        const auto* right = dynamic_cast<const DotTaveloImageProvider*>(b.get());
                        return left && right && left->filepath() == right->filepath();
                    }};
                images = &packageImages;
            }
        }
    }

    const TaveloAnimation* shownAnimation = layer.animation().get();
    // Animations are compared by address, not content: an equal animation loaded into a new object
    // is handed over again.
    if ((compared ? compared->get() : nullptr) != shownAnimation) {
        view.setAnimationSource(source);
        context.container->invalidateIntrinsicContentSize();
        if (animationDidLoad) {
            DispatchQueue::main().async(
                [didLoad = animationDidLoad, loaded = *source, hosted = std::weak_ptr(context.providedView())] {
                    if (hosted.lock()) didLoad(loaded);
                });
        }
    }
    // This and the checks below read the layer after any source change, so a value altered by that
    // change is applied again. The completion travels only with a differing mode.
    if (mode && (!layer.currentPlaybackMode() || !(*layer.currentPlaybackMode() == *mode))) {
        view.setPlaybackMode(*mode, completion);
    }
    if (*images && !(*images)->imageProvidersAreEqual((*images)->imageProvider, layer.imageProvider())) {
        view.setImageProvider((*images)->imageProvider);
    }
    if (speed && *speed != layer.animationSpeed()) view.setAnimationSpeed(*speed);
}

// MARK: - Realtime reporting

TimelineView<TaveloView> TaveloView::realtime(std::optional<Binding<CGFloat>> binding,
                                              CGFloat (*read)(const TaveloAnimationView&)) const {
    const bool paused = !binding;
    TaveloView reporting = *this;
    // Appended after the existing steps, so each update of the hosted view applies its settings
    // first and then schedules one write.
    reporting.configurations.push_back([binding = std::move(binding), read](const ConfigurationContext& context) {
        if (!binding) return;
        // Read when the write runs, outside the host's pass.
        DispatchQueue::main().async([binding = *binding, read, hosted = std::weak_ptr(context.providedView())] {
            if (const auto view = hosted.lock()) binding.set(read(*view));
        });
    });
    return TimelineView<TaveloView>(AnimationTimelineSchedule{std::nullopt, paused},
                                    [reporting = std::move(reporting)](const TimelineViewContext&) {
                                        return reporting;
                                    });
}

TimelineView<TaveloView> TaveloView::getRealtimeAnimationProgress(std::optional<Binding<CGFloat>> progress) const {
    return realtime(std::move(progress),
                    [](const TaveloAnimationView& view) { return view.realtimeAnimationProgress(); });
}

TimelineView<TaveloView> TaveloView::getRealtimeAnimationFrame(std::optional<Binding<CGFloat>> frame) const {
    return realtime(std::move(frame), [](const TaveloAnimationView& view) {
        return view.taveloAnimationLayer()->realtimeAnimationFrame();
    });
}

} // namespace tavelo
