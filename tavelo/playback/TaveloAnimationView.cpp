/*
 * Presents an animation in a view by owning one animation layer and forwarding playback, settings
 * and queries to it. The constructors only build that layer; didMake must follow once a shared
 * pointer owns the view, because it attaches the layer and hooks up its callbacks. Those callbacks
 * invalidate the view's natural size and ask for layout when an animation or a rendering layer
 * arrives. Changes of window are passed to the layer as moves to the background or foreground.
 */
#include "tavelo/playback/TaveloAnimationView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "tavelo/dynamic/BundleImageProvider.hpp"
#include "tavelo/rendering/RootAnimationLayer.hpp"

#include <algorithm>

namespace tavelo {

// MARK: - Construction

TaveloAnimationView::TaveloAnimationView(std::shared_ptr<const TaveloAnimation> animation,
                                         std::shared_ptr<AnimationImageProvider> imageProvider,
                                         std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                         std::shared_ptr<AnimationFontProvider> fontProvider,
                                         TaveloConfiguration configuration, std::shared_ptr<TaveloLogger> logger)
    : taveloLayer_(TaveloAnimationLayer::make(std::move(animation), std::move(imageProvider), std::move(textProvider),
                                              std::move(fontProvider), std::move(configuration), logger)),
      logger_(std::move(logger)) {}

// The layer gets a copy of the logger and the member then takes the original. Members are
// initialized in the order of their declaration, so taveloLayer_ must be declared before logger_,
// or the layer would receive an emptied pointer.
TaveloAnimationView::TaveloAnimationView(TaveloConfiguration configuration, std::shared_ptr<TaveloLogger> logger)
    : taveloLayer_(TaveloAnimationLayer::make(std::move(configuration), logger)), logger_(std::move(logger)) {}

// Starts with no animation, so didMake keeps the frame given here. Images are looked for in the
// main bundle, and the shared configuration and logger are used.
TaveloAnimationView::TaveloAnimationView(const CGRect& frame)
    : TaveloAnimationViewBase(frame),
      taveloLayer_(TaveloAnimationLayer::make(
          nullptr, std::make_shared<BundleImageProvider>(Bundle::main(), std::nullopt, std::string(kCAGravityResize)),
          std::make_shared<DefaultTextProvider>(), std::make_shared<DefaultFontProvider>(),
          TaveloConfiguration::shared(), TaveloLogger::shared())),
      logger_(TaveloLogger::shared()) {}

// Second step of construction. It cannot be part of a constructor, since commonInit calls
// shared_from_this, which works only once a shared pointer owns the view.
void TaveloAnimationView::didMake() {
    commonInit();
    // Only the animation and package forms start with an animation.
    if (const auto& animation = taveloLayer_->animation()) setFrame(CGRect(0, 0, animation->width, animation->height));
}

void TaveloAnimationView::commonInit() {
    TaveloAnimationViewBase::commonInit();
    // The scale is held at 1 or more, because a trait collection without a display scale reports
    // 0: 0 becomes 1, while 3 stays 3.
    taveloLayer_->setScreenScale(std::max<CGFloat>(1, UITraitCollection::current().displayScale));
    layer()->addSublayer(taveloLayer_);
    // The view owns the layer and the layer stores these callbacks, so a strong pointer in them
    // would form a cycle and neither object would be freed.
    const std::weak_ptr<TaveloAnimationView> weak = std::static_pointer_cast<TaveloAnimationView>(shared_from_this());
    taveloLayer_->setAnimationLoaded(
        [weak](TaveloAnimationLayer&, const std::shared_ptr<const TaveloAnimation>& animation) {
            const auto view = weak.lock();
            if (!view) return;
            // The user's callback is looked up at call time, so one set or replaced after this
            // hook was installed is still the one that runs. It runs before the size is
            // invalidated.
            if (view->animationLoaded_) view->animationLoaded_(*view, animation);
            view->invalidateIntrinsicContentSize();
            view->setNeedsLayout();
        });
    taveloLayer_->setAnimationLayerDidLoad([weak](TaveloAnimationLayer&, RenderingEngineOption) {
        const auto view = weak.lock();
        if (!view) return;
        view->invalidateIntrinsicContentSize();
        view->setNeedsLayout();
    });
}

// Gives null when there is no animation layer or when it is not a RootAnimationLayer. The pointer
// does not own the layer, so fetch it again after anything that may replace the root, such as a
// layout pass.
RootAnimationLayer* TaveloAnimationView::rootAnimationLayer() const {
    return dynamic_cast<RootAnimationLayer*>(taveloLayer_->animationLayer().get());
}

// The natural size is the animation's own width and height, or zero without one. It changes with
// the animation, which is why the callbacks in commonInit invalidate it.
CGSize TaveloAnimationView::intrinsicContentSize() const {
    const auto& animation = taveloLayer_->animation();
    return animation ? CGSize{animation->width, animation->height} : CGSize{0, 0};
}

// MARK: - Playback

void TaveloAnimationView::play(const TaveloPlaybackMode::PlaybackMode& mode, Completion completion) {
    taveloLayer_->play(mode, std::move(completion));
}

void TaveloAnimationView::play(Completion completion) { taveloLayer_->play(std::move(completion)); }

// The optional start and loop mode are passed on still empty when the caller left them out; the
// view puts in no defaults of its own.
void TaveloAnimationView::playFromProgress(std::optional<CGFloat> fromProgress, CGFloat toProgress,
                                           std::optional<TaveloLoopMode> loopMode, Completion completion) {
    taveloLayer_->playFromProgress(fromProgress, toProgress, std::move(loopMode), std::move(completion));
}

void TaveloAnimationView::playFromFrame(std::optional<CGFloat> fromFrame, CGFloat toFrame,
                                        std::optional<TaveloLoopMode> loopMode, Completion completion) {
    taveloLayer_->playFromFrame(fromFrame, toFrame, std::move(loopMode), std::move(completion));
}

// Marker names are not resolved here, so an unknown name is dealt with by the layer and not by the
// view.
void TaveloAnimationView::playFromMarker(std::optional<std::string> fromMarker, const std::string& toMarker,
                                         bool playEndMarkerFrame, std::optional<TaveloLoopMode> loopMode,
                                         Completion completion) {
    taveloLayer_->playFromMarker(std::move(fromMarker), toMarker, playEndMarkerFrame, std::move(loopMode),
                                 std::move(completion));
}

void TaveloAnimationView::playMarker(const std::string& marker, std::optional<TaveloLoopMode> loopMode,
                                     Completion completion) {
    taveloLayer_->playMarker(marker, std::move(loopMode), std::move(completion));
}

void TaveloAnimationView::playMarkers(const std::vector<std::string>& markers, Completion completion) {
    taveloLayer_->playMarkers(markers, std::move(completion));
}

void TaveloAnimationView::stop() { taveloLayer_->stop(); }

void TaveloAnimationView::pause() { taveloLayer_->pause(); }

void TaveloAnimationView::play(const TaveloPlaybackMode& mode, Completion animationCompletionHandler) {
    taveloLayer_->play(mode, std::move(animationCompletionHandler));
}

// Kept apart from play with the same argument types: each goes to the layer method of its own
// name.
void TaveloAnimationView::setPlaybackMode(const TaveloPlaybackMode& mode, Completion completion) {
    taveloLayer_->setPlaybackMode(mode, std::move(completion));
}

// MARK: - Settings

void TaveloAnimationView::setAnimationLoaded(AnimationLoaded callback) {
    animationLoaded_ = std::move(callback);
    // An animation that is already there is reported at once, so a callback set late does not miss
    // it. An empty callback only clears the old one.
    if (const auto& animation = taveloLayer_->animation(); animation && animationLoaded_) {
        animationLoaded_(*this, animation);
    }
}

void TaveloAnimationView::setViewportFrame(std::optional<CGRect> viewportFrame) {
    // Stored before the bounds change, so a layout set off by the changes below finds the new
    // value.
    viewportFrame_ = viewportFrame;
    // A round trip through the zero bounds makes the next pass lay out afresh.
    const CGRect kept = bounds();
    // The old bounds were copied first; after this line they could no longer be read from the
    // view. The next line puts them back, so the view ends with the size it had.
    setBounds(CGRect());
    setBounds(kept);
    setNeedsLayout();
}

void TaveloAnimationView::setConfiguration(TaveloConfiguration configuration) {
    taveloLayer_->setConfiguration(std::move(configuration));
}

// Does not resize or lay out the view itself; that follows from the loaded callbacks set in
// commonInit.
void TaveloAnimationView::setAnimation(std::shared_ptr<const TaveloAnimation> animation) {
    taveloLayer_->setAnimation(std::move(animation));
}

// Reported only while the layer holds a playback; the flag is never set, so that holds here as well.
bool TaveloAnimationView::isAnimationQueued() const { return waitingToPlayAnimation_; }

void TaveloAnimationView::setLoopMode(TaveloLoopMode loopMode) { taveloLayer_->setLoopMode(std::move(loopMode)); }

void TaveloAnimationView::setShouldRasterizeWhenIdle(bool rasterize) {
    taveloLayer_->setShouldRasterizeWhenIdle(rasterize);
}

void TaveloAnimationView::setCurrentProgress(CGFloat progress) { taveloLayer_->setCurrentProgress(progress); }

// Like the progress and frame setters beside it, this ends any running playback in the layer and
// leaves it paused. A value that is not finite is ignored there with a warning.
void TaveloAnimationView::setCurrentTime(double time) { taveloLayer_->setCurrentTime(time); }

void TaveloAnimationView::setCurrentFrame(CGFloat frame) { taveloLayer_->setCurrentFrame(frame); }

// A running playback is restarted by the layer from the frame on screen, so the speed can be
// changed in the middle of playing.
void TaveloAnimationView::setAnimationSpeed(CGFloat speed) { taveloLayer_->setAnimationSpeed(speed); }

void TaveloAnimationView::setRespectAnimationFrameRate(bool respect) {
    taveloLayer_->setRespectAnimationFrameRate(respect);
}

void TaveloAnimationView::setMainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame(bool force) {
    taveloLayer_->setMainThreadRenderingEngineShouldForceDisplayUpdateOnEachFrame(force);
}

void TaveloAnimationView::setBackgroundBehavior(TaveloBackgroundBehavior behavior) {
    taveloLayer_->setBackgroundBehavior(behavior);
}

// The layer wraps the provider in a new image cache and reloads, so no separate call to
// reloadImages is needed afterwards.
void TaveloAnimationView::setImageProvider(std::shared_ptr<AnimationImageProvider> provider) {
    taveloLayer_->setImageProvider(std::move(provider));
}

void TaveloAnimationView::setTextProvider(std::shared_ptr<AnimationKeypathTextProvider> provider) {
    taveloLayer_->setTextProvider(std::move(provider));
}

void TaveloAnimationView::setFontProvider(std::shared_ptr<AnimationFontProvider> provider) {
    taveloLayer_->setFontProvider(std::move(provider));
}

void TaveloAnimationView::setMaskAnimationToBounds(bool masks) { taveloLayer_->setMaskAnimationToBounds(masks); }

void TaveloAnimationView::reloadImages() { taveloLayer_->reloadImages(); }

void TaveloAnimationView::forceDisplayUpdate() { taveloLayer_->forceDisplayUpdate(); }

// MARK: - Value providers and queries

void TaveloAnimationView::setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider,
                                           const AnimationKeypath& keypath) {
    taveloLayer_->setValueProvider(std::move(valueProvider), keypath);
}

void TaveloAnimationView::removeValueProvider(const AnimationKeypath& keypath) {
    taveloLayer_->removeValueProvider(keypath);
}

std::optional<AnyValue> TaveloAnimationView::getValue(const AnimationKeypath& keypath, std::optional<CGFloat> atFrame) {
    return taveloLayer_->getValue(keypath, atFrame);
}

std::optional<AnyValue> TaveloAnimationView::getOriginalValue(const AnimationKeypath& keypath,
                                                              std::optional<CGFloat> atFrame) {
    return taveloLayer_->getOriginalValue(keypath, atFrame);
}

void TaveloAnimationView::logHierarchyKeypaths() { taveloLayer_->logHierarchyKeypaths(); }

std::vector<std::string> TaveloAnimationView::allHierarchyKeypaths() { return taveloLayer_->allHierarchyKeypaths(); }

// Shared by the rectangle and point forms so that both follow the same order: convert first, then
// lay out the view.
template <class Value>
std::optional<Value> TaveloAnimationView::convertThenLayOut(const Value& value,
                                                            const std::optional<AnimationKeypath>& toLayerAt) {
    // The result is taken before the layout pass below and is not computed again, so it describes
    // the geometry as it was at the call.
    std::optional<Value> converted = taveloLayer_->convert(value, toLayerAt);
    setNeedsLayout();
    // A conversion by keypath lays out a sublayer on its own; this pass brings the whole view up
    // to date before the caller goes on. It runs even when the conversion gave nothing.
    layoutIfNeeded();
    return converted;
}

std::optional<CGRect> TaveloAnimationView::convert(const CGRect& rect,
                                                   const std::optional<AnimationKeypath>& toLayerAt) {
    return convertThenLayOut(rect, toLayerAt);
}

std::optional<CGPoint> TaveloAnimationView::convert(CGPoint point, const std::optional<AnimationKeypath>& toLayerAt) {
    return convertThenLayOut(point, toLayerAt);
}

// A change is drawn at once by the layer, and a keypath that matches no nodes has no effect.
void TaveloAnimationView::setNodeIsEnabled(bool isEnabled, const AnimationKeypath& keypath) {
    taveloLayer_->setNodeIsEnabled(isEnabled, keypath);
}

std::optional<CGFloat> TaveloAnimationView::progressTime(std::string_view forMarker) const {
    return taveloLayer_->progressTime(forMarker);
}

std::optional<CGFloat> TaveloAnimationView::frameTime(std::string_view forMarker) const {
    return taveloLayer_->frameTime(forMarker);
}

std::optional<CGFloat> TaveloAnimationView::durationFrameTime(std::string_view forMarker) const {
    return taveloLayer_->durationFrameTime(forMarker);
}

// MARK: - Subviews, names, background

void TaveloAnimationView::addSubview(const std::shared_ptr<AnimationSubview>& subview,
                                     const AnimationKeypath& keypath) {
    auto* root = rootAnimationLayer();
    // Without a root, or without a layer at the keypath, the subview is not added at all, not even
    // to the view itself.
    if (!root) return;
    const std::shared_ptr<CALayer> target = root->layer(keypath);
    // The shared pointer keeps the target alive through the layout pass below.
    if (!target) return;
    setNeedsLayout();
    layoutIfNeeded();
    // The layout may have replaced the root.
    if (auto* current = rootAnimationLayer()) current->forceDisplayUpdate();
    // The order of these two calls matters. The first makes the subview a child of this view and
    // puts its layer under the view's layer; the second moves that layer under the target, since a
    // layer has only one parent. Reversed, the subview would end up outside the animation.
    UIView::addSubview(subview);
    target->addSublayer(subview->layer());
}

void TaveloAnimationView::setAnimationName(std::optional<std::string> name) {
    // The name is kept whatever the lookup returns, so it can be set while no animation is shown.
    animationName_ = std::move(name);
    // A missing name clears the animation. Names are looked up in the main bundle, without a cache
    // being passed.
    taveloLayer_->setAnimation(
        animationName_ ? TaveloAnimation::named(*animationName_, Bundle::main(), std::nullopt, nullptr) : nullptr);
}

void TaveloAnimationView::updateAnimationForBackgroundState() { taveloLayer_->updateAnimationForBackgroundState(); }

void TaveloAnimationView::updateAnimationForForegroundState() {
    // Reads and clears the flag in one step before the layer is called, so a pending request is
    // handed over no more than once.
    const bool wasWaiting = std::exchange(waitingToPlayAnimation_, false);
    taveloLayer_->updateAnimationForForegroundState(wasWaiting);
}

void TaveloAnimationView::windowDidChange() {
    // A view without a parent gets neither update, so taking it out of its parent does not count
    // as a move to the background.
    if (!superview()) return;
    // The view itself is treated as being in the foreground while it has a window, whatever the
    // state of the application.
    if (window()) {
        updateAnimationForForegroundState();
    } else {
        updateAnimationForBackgroundState();
    }
}

} // namespace tavelo
