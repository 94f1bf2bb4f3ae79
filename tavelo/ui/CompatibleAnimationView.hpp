#pragma once

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIView.hpp"
#include "tavelo/playback/AnimationSubview.hpp"
#include "tavelo/playback/TaveloAnimationView.hpp"
#include "tavelo/ui/CompatibleAnimation.hpp"
#include "tavelo/ui/CompatibleAnimationKeypath.hpp"
#include "tavelo/ui/CompatibleBackgroundBehavior.hpp"
#include "tavelo/ui/CompatibleDictionaryTextProvider.hpp"
#include "tavelo/ui/CompatibleRenderingEngineOption.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tavelo {

// A plainly typed view over one TaveloAnimationView, for the compatibility interface. The inner
// view is pinned to the wrapper's four edges and everything forwards to it; where the inner view
// answers none, this view answers 0, a zero rectangle or point, or no colour. What the wrapper
// is given (descriptions, text providers, subviews) it keeps alive. Main thread only.
class CompatibleAnimationView final : public UIView {
public:
    using Completion = TaveloAnimationView::Completion;

    // The description's animation from its bundle through the shared animation cache (none when it
    // does not load).
    static std::shared_ptr<CompatibleAnimationView>
    make(std::shared_ptr<const CompatibleAnimation> compatibleAnimation,
         CompatibleRenderingEngineOption option = CompatibleRenderingEngineOption::sharedConfiguration);
    // Returns at once; the animation arrives on the main queue when the download ends.
    static std::shared_ptr<CompatibleAnimationView>
    makeFromURL(const URL& url,
                CompatibleRenderingEngineOption option = CompatibleRenderingEngineOption::sharedConfiguration);
    // Decoded with the shared configuration's strategy; bytes that are no document give a view
    // without an animation, silently.
    static std::shared_ptr<CompatibleAnimationView>
    makeFromData(std::span<const std::uint8_t> data,
                 CompatibleRenderingEngineOption option = CompatibleRenderingEngineOption::sharedConfiguration);
    // An empty inner view; the wrapper has the frame.
    static std::shared_ptr<CompatibleAnimationView> make(const CGRect& frame);

    // Setting a description loads its animation into the inner view; none removes the animation.
    const std::shared_ptr<const CompatibleAnimation>& compatibleAnimation() const noexcept {
        return compatibleAnimation_;
    }
    void setCompatibleAnimation(std::shared_ptr<const CompatibleAnimation> animation);
    // -1 loops for ever, any other number repeats that many times (0 included). Reads give the
    // stored number. Throws std::invalid_argument for NaN, which names no loop mode, and changes
    // nothing.
    double loopAnimationCount() const noexcept { return loopAnimationCount_; }
    void setLoopAnimationCount(double count);
    // Replacement texts for the inner view; none gives it the default text provider.
    const std::shared_ptr<const CompatibleDictionaryTextProvider>& compatibleDictionaryTextProvider() const noexcept {
        return textProvider_;
    }
    void setCompatibleDictionaryTextProvider(std::shared_ptr<const CompatibleDictionaryTextProvider> provider);

    // The inner view's content mode; the wrapper's own is not used.
    UIViewContentMode contentMode() const noexcept { return animationView_->contentMode(); }
    void setContentMode(UIViewContentMode mode) override { animationView_->setContentMode(mode); }

    // The inner view's state.
    bool shouldRasterizeWhenIdle() const { return animationView_->shouldRasterizeWhenIdle(); }
    void setShouldRasterizeWhenIdle(bool rasterize) { animationView_->setShouldRasterizeWhenIdle(rasterize); }
    CGFloat currentProgress() const { return animationView_->currentProgress(); }
    void setCurrentProgress(CGFloat progress) { animationView_->setCurrentProgress(progress); }
    // Seconds; 0 without an animation.
    double duration() const;
    double currentTime() const { return animationView_->currentTime(); }
    void setCurrentTime(double time) { animationView_->setCurrentTime(time); }
    CGFloat currentFrame() const { return animationView_->currentFrame(); }
    void setCurrentFrame(CGFloat frame) { animationView_->setCurrentFrame(frame); }
    CGFloat realtimeAnimationFrame() const { return animationView_->realtimeAnimationFrame(); }
    CGFloat realtimeAnimationProgress() const { return animationView_->realtimeAnimationProgress(); }
    CGFloat animationSpeed() const { return animationView_->animationSpeed(); }
    void setAnimationSpeed(CGFloat speed) { animationView_->setAnimationSpeed(speed); }
    bool respectAnimationFrameRate() const { return animationView_->respectAnimationFrameRate(); }
    void setRespectAnimationFrameRate(bool respect) { animationView_->setRespectAnimationFrameRate(respect); }
    bool isAnimationPlaying() const { return animationView_->isAnimationPlaying(); }
    // The effective behaviour, the engine's default until one is set.
    CompatibleBackgroundBehavior backgroundMode() const;
    void setBackgroundMode(CompatibleBackgroundBehavior mode);

    // Playback. The range forms use the inner view's loop mode.
    void play() { animationView_->play(Completion{}); }
    void play(Completion completion) { animationView_->play(std::move(completion)); }
    void playFromProgress(CGFloat fromProgress, CGFloat toProgress, Completion completion = {});
    void playFromFrame(CGFloat fromFrame, CGFloat toFrame, Completion completion = {});
    // The end marker's frame is played too.
    void playFromMarker(const std::string& fromMarker, const std::string& toMarker, Completion completion = {});
    void playMarker(const std::string& marker, Completion completion = {});
    void stop() { animationView_->stop(); }
    void pause() { animationView_->pause(); }
    void reloadImages() { animationView_->reloadImages(); }
    void forceDisplayUpdate() { animationView_->forceDisplayUpdate(); }

    // Keypath queries and changes.
    std::optional<AnyValue> getValue(const CompatibleAnimationKeypath& keypath, CGFloat atFrame);
    void logHierarchyKeypaths() { animationView_->logHierarchyKeypaths(); }
    // A fixed colour, converted into the shared configuration's colour space, for the keypath.
    // Stored only while the inner view has a root animation layer, and then true; otherwise the
    // colour is dropped (also for an animation set later) and the answer is false.
    bool setColorValue(const UIColor& color, const CompatibleAnimationKeypath& keypath);
    // Null when there is no root or the value is no colour (the Core Animation engine answers none).
    UIColorRef getColorValue(const CompatibleAnimationKeypath& keypath, CGFloat atFrame);
    // Draws the subview inside the keypath's layer; false, adding nothing, without a root or such
    // a layer.
    bool addSubview(const std::shared_ptr<AnimationSubview>& subview, const CompatibleAnimationKeypath& keypath);
    using UIView::addSubview;
    // The inner view's conversion; zero when it gives none.
    CGRect convert(const CGRect& rect, const CompatibleAnimationKeypath* toLayerAt);
    CGPoint convert(CGPoint point, const CompatibleAnimationKeypath* toLayerAt);

    // Marker queries: 0 without an animation or such a marker.
    CGFloat progressTime(std::string_view forMarker) const;
    CGFloat frameTime(std::string_view forMarker) const;
    CGFloat durationFrameTime(std::string_view forMarker) const;

    const std::shared_ptr<TaveloAnimationView>& animationView() const noexcept { return animationView_; }

private:
    CompatibleAnimationView(std::shared_ptr<TaveloAnimationView> animationView, const CGRect& frame,
                            std::shared_ptr<const CompatibleAnimation> compatibleAnimation = nullptr);
    static std::shared_ptr<CompatibleAnimationView> pinned(std::shared_ptr<CompatibleAnimationView> view);

    std::shared_ptr<const CompatibleAnimation> compatibleAnimation_;
    double loopAnimationCount_ = 0;
    std::shared_ptr<const CompatibleDictionaryTextProvider> textProvider_;
    const std::shared_ptr<TaveloAnimationView> animationView_;
};

} // namespace tavelo
