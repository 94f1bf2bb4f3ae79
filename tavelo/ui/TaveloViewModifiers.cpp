/*
 * Implements the modifiers as functions that copy the view, change the copy and return it, leaving
 * the original untouched. Some set a field that body and hosting read later, such as the playback
 * mode or the sizing; the others append a step through configure, which runs on the hosted view at
 * every update. For a field the last modifier wins, while steps all run in the order they were
 * added.
 */
#include "tavelo/ui/TaveloView.hpp"

#include <utility>

namespace tavelo {

TaveloView TaveloView::configure(std::function<void(TaveloAnimationView&)> configure) const {
    TaveloView copy = *this;
    copy.configurations.push_back([configure = std::move(configure)](const ConfigurationContext& context) {
        configure(*context.providedView());
    });
    return copy;
}

TaveloView TaveloView::resizable() const {
    TaveloView copy = *this;
    // Shares one field with intrinsicSize, so the later of the two calls decides the sizing.
    copy.sizing_ = SwiftUIMeasurementContainerStrategy::proposed;
    return copy;
}

TaveloView TaveloView::intrinsicSize() const {
    TaveloView copy = *this;
    copy.sizing_ = SwiftUIMeasurementContainerStrategy::intrinsic;
    return copy;
}

// MARK: - Playback

TaveloView TaveloView::playbackMode(TaveloPlaybackMode mode) const {
    TaveloView copy = *this;
    copy.playbackMode_ = std::move(mode);
    return copy;
}

TaveloView TaveloView::playing(TaveloPlaybackMode::PlaybackMode mode) const {
    return playbackMode(TaveloPlaybackMode::Playing{std::move(mode)});
}

TaveloView TaveloView::paused(TaveloPlaybackMode::PausedState at) const {
    return playbackMode(TaveloPlaybackMode::Paused{std::move(at)});
}

TaveloView TaveloView::looping() const {
    return playing(TaveloPlaybackMode::FromProgress{0.0, 1, TaveloLoopMode::loop()});
}

TaveloView TaveloView::play(TaveloLoopMode loopMode) const {
    return playing(TaveloPlaybackMode::FromProgress{std::nullopt, 1, loopMode});
}

TaveloView TaveloView::currentProgress(std::optional<CGFloat> progress) const {
    // All playback modifiers write one mode: looping() followed by currentProgress(0.5) ends
    // paused at 0.5, while a following currentProgress(std::nullopt) leaves the looping in place.
    return progress ? paused(TaveloPlaybackMode::Progress{*progress}) : *this;
}

TaveloView TaveloView::currentFrame(std::optional<CGFloat> frame) const {
    return frame ? paused(TaveloPlaybackMode::Frame{*frame}) : *this;
}

TaveloView TaveloView::currentTime(std::optional<double> time) const {
    return time ? paused(TaveloPlaybackMode::Time{*time}) : *this;
}

TaveloView TaveloView::animationSpeed(double speed) const {
    TaveloView copy = *this;
    // A package's own speed replaces this one when the animationSpeed component is enabled.
    copy.animationSpeed_ = speed;
    return copy;
}

// MARK: - Callbacks

TaveloView TaveloView::animationDidLoad(AnimationDidLoad didLoad) const {
    TaveloView copy = *this;
    // Replaces an earlier callback, unlike animationDidFinish, which chains.
    copy.animationDidLoad_ = std::move(didLoad);
    return copy;
}

TaveloView TaveloView::animationDidFinish(Completion completion) const {
    TaveloView copy = *this;
    // The earlier handler is captured by value, so calls nest: after adding A, B and C, the outer
    // closure runs the one holding A and B, then C.
    copy.animationCompletionHandler_ = [earlier = animationCompletionHandler_,
                                        completion = std::move(completion)](bool finished) {
        if (earlier) earlier(finished);
        if (completion) completion(finished);
    };
    return copy;
}

// MARK: - The hosted view's settings

TaveloView TaveloView::backgroundBehavior(TaveloBackgroundBehavior behavior) const {
    return configure([behavior](TaveloAnimationView& view) { view.setBackgroundBehavior(behavior); });
}

TaveloView TaveloView::accessibilityLabel(std::optional<std::string> label) const {
    return configure([label = std::move(label)](TaveloAnimationView& view) {
        view.setIsAccessibilityElement(label.has_value());
        view.setAccessibilityLabel(label);
    });
}

TaveloView TaveloView::configuration(TaveloConfiguration configuration) const {
    // The configuration goes to two places: this step, for a view that already exists, and the
    // field, which hosting reads at creation. The step copies it before the move below.
    TaveloView copy = configure([configuration](TaveloAnimationView& view) {
        TaveloAnimationLayer& layer = *view.taveloAnimationLayer();
        if (!(layer.configuration() == configuration)) layer.setConfiguration(configuration);
    });
    copy.configuration_ = std::move(configuration);
    return copy;
}

TaveloView TaveloView::logger(std::shared_ptr<TaveloLogger> logger) const {
    TaveloView copy = *this;
    // No step is appended: the hosted view gets the logger when it is made, and loading takes it
    // from the field for its warnings.
    copy.logger_ = std::move(logger);
    return copy;
}

TaveloView TaveloView::dotTaveloConfigurationComponents(DotTaveloConfigurationComponents components) const {
    TaveloView copy = *this;
    // Replaces the whole set, so passing only loopMode also drops the default imageProvider
    // component.
    copy.components_ = components;
    return copy;
}

} // namespace tavelo
