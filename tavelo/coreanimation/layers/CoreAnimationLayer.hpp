#pragma once

#include "tavelo/rendering/AnimationContext.hpp"
#include "tavelo/coreanimation/animations/CAMediaTimingConfiguration.hpp"
#include "tavelo/coreanimation/animations/CompatibilityTracker.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"
#include "tavelo/coreanimation/animations/ValueProviderStore.hpp"
#include "tavelo/coreanimation/layers/BaseAnimationLayer.hpp"
#include "tavelo/coreanimation/layers/LayerContext.hpp"
#include "tavelo/rendering/RootAnimationLayer.hpp"

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace tavelo {

// The root of the Core Animation engine: builds the layer tree of an animation once, and for
// every playback request installs animations for the whole timeline, timed for that playback,
// plus one progress animation that tells the current frame. No per-frame work.
class CoreAnimationLayer final : public BaseAnimationLayer, public RootAnimationLayer {
public:
    // An animation the engine cannot time: a frame rate that is not positive and finite, or a
    // frame range that is not finite.
    class InvalidAnimationError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // One playback request.
    struct AnimationConfiguration {
        AnimationContext animationContext;
        CAMediaTimingConfiguration timingConfiguration;
        std::function<void(const std::string& keypath)> recordHierarchyKeypath;

        // Delegates compare by whether they carry a completion block; recorders by presence.
        friend bool operator==(const AnimationConfiguration& a, const AnimationConfiguration& b);
    };

    // Playing, or paused at a frame.
    struct PlaybackState {
        std::optional<CGFloat> pausedFrame;

        static PlaybackState playing() { return {}; }
        static PlaybackState paused(CGFloat frame) { return {frame}; }
        bool isPlaying() const noexcept { return !pausedFrame; }
        friend bool operator==(const PlaybackState&, const PlaybackState&) = default;
    };

    static constexpr std::string_view kProgressKey = "animationProgress";
    // Over this many time-remapped layers × frames the animation is reported as too costly: every
    // property below a remapping is resampled once per frame, so the set-up grows with the product.
    // Ten remapped layers over 6,000 frames (more than three minutes at 30 frames per second) pass
    // it; automatic playback then takes the main-thread engine instead.
    static constexpr std::size_t kMaxTimeRemappingCost = 59'999;

    // Builds the layer tree. Throws CompatibilityTracker::Error (abort mode), InvalidAnimationError,
    // and what the layers' own set-up throws.
    static std::shared_ptr<CoreAnimationLayer> make(std::shared_ptr<const TaveloAnimation> animation,
                                                    std::shared_ptr<AnimationImageProvider> imageProvider,
                                                    std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                                                    std::shared_ptr<AnimationFontProvider> fontProvider,
                                                    bool maskAnimationToBounds, CompatibilityTracker::Mode mode,
                                                    std::shared_ptr<TaveloLogger> logger);

    CoreAnimationLayer(std::shared_ptr<const TaveloAnimation> animation,
                       std::shared_ptr<AnimationImageProvider> imageProvider,
                       std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                       std::shared_ptr<AnimationFontProvider> fontProvider, CompatibilityTracker::Mode mode,
                       std::shared_ptr<TaveloLogger> logger);
    CoreAnimationLayer(InitLayer tag, const CALayer& layer);
    std::shared_ptr<CALayer> clonePresentation() const override;

    // Called after every set-up with the compatibility issues it found.
    std::function<void(const std::vector<CompatibilityIssue>&)> didSetUpAnimation;
    // Called when a set-up fails for another reason than a compatibility issue.
    std::function<void(std::exception_ptr)> didFailToSetUpAnimation;

    const std::shared_ptr<const TaveloAnimation>& animation() const noexcept { return animation_; }
    const std::shared_ptr<CompatibilityTracker>& compatibilityTracker() const noexcept { return compatibilityTracker_; }
    const std::shared_ptr<ValueProviderStore>& valueProviderStore() const noexcept { return valueProviderStore_; }
    const std::optional<AnimationConfiguration>& currentAnimationConfiguration() const noexcept {
        return currentAnimationConfiguration_;
    }
    // The last set-up's failure other than a compatibility issue; cleared by the next set-up.
    std::exception_ptr setUpError() const noexcept { return setUpError_; }

    CGFloat animationProgress() const;

    // Replaces any pending request; applied at the next display.
    void playAnimation(AnimationConfiguration configuration, PlaybackState playbackState);
    // The pending request's state when one is pending, else the applied one's.
    std::optional<PlaybackState> playbackState() const;

    void display() override;
    void layoutSublayers() override;

    // RootAnimationLayer.
    std::weak_ptr<RootAnimationLayerOwner> taveloAnimationLayer() const override { return taveloAnimationLayer_; }
    void setTaveloAnimationLayer(std::weak_ptr<RootAnimationLayerOwner> owner) override {
        taveloAnimationLayer_ = std::move(owner);
    }
    CGFloat currentFrame() const override;
    void setCurrentFrame(CGFloat frame) override;
    CGFloat renderScale() const override { return contentsScale(); }
    void setRenderScale(CGFloat scale) override;
    bool respectAnimationFrameRate() const override { return false; }
    void setRespectAnimationFrameRate(bool respect) override;
    std::vector<std::shared_ptr<CALayer>> animationSublayers() const override;
    std::shared_ptr<AnimationImageProvider> imageProvider() const override { return imageProvider_; }
    void setImageProvider(std::shared_ptr<AnimationImageProvider> provider) override;
    std::shared_ptr<AnimationKeypathTextProvider> textProvider() const override { return textProvider_; }
    void setTextProvider(std::shared_ptr<AnimationKeypathTextProvider> provider) override;
    std::shared_ptr<AnimationFontProvider> fontProvider() const override { return fontProvider_; }
    void setFontProvider(std::shared_ptr<AnimationFontProvider> provider) override;
    std::optional<std::string> playbackAnimationKey() const override { return std::string(kProgressKey); }
    std::optional<bool> isAnimationPlaying() const override;
    void reloadImages() override;
    void forceDisplayUpdate() override {}
    void logHierarchyKeypaths() override;
    std::vector<std::string> allHierarchyKeypaths() override;
    void setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider, AnimationKeypath keypath) override;
    void removeValueProvider(const AnimationKeypath& keypath) override;
    std::optional<AnyValue> getValue(const AnimationKeypath& keypath, std::optional<CGFloat> atFrame) override;
    std::optional<AnyValue> getOriginalValue(const AnimationKeypath& keypath, std::optional<CGFloat> atFrame) override;
    std::shared_ptr<CALayer> layer(const AnimationKeypath& keypath) override;
    std::optional<std::vector<std::shared_ptr<AnimatorNode>>> animatorNodes(const AnimationKeypath& keypath) override;

private:
    struct PendingConfiguration {
        AnimationConfiguration animationConfiguration;
        PlaybackState playbackState;
    };

    void buildSublayerTree();
    void checkTimeRemappingCost();
    void applyAnimationConfiguration(const AnimationConfiguration& configuration);
    void addProgressAnimation(const LayerAnimationContext& context);
    void removeAllPlaybackAnimations();
    void rebuildCurrentAnimation();
    void setCurrentPlaybackState(std::optional<PlaybackState> state);
    AnimationConfiguration pausedConfiguration() const;
    LayerContext rootLayerContext() const;

    std::weak_ptr<RootAnimationLayerOwner> taveloAnimationLayer_;
    std::shared_ptr<AnimationImageProvider> imageProvider_;
    std::shared_ptr<AnimationKeypathTextProvider> textProvider_;
    std::shared_ptr<AnimationFontProvider> fontProvider_;
    std::optional<PendingConfiguration> pendingAnimationConfiguration_;
    std::function<void(AnimationConfiguration&)> pendingAnimationConfigurationModification_;
    std::optional<AnimationConfiguration> currentAnimationConfiguration_;
    std::optional<double> animationStartedAt_;
    std::shared_ptr<const TaveloAnimation> animation_;
    std::shared_ptr<ValueProviderStore> valueProviderStore_;
    std::shared_ptr<CompatibilityTracker> compatibilityTracker_;
    std::shared_ptr<TaveloLogger> logger_;
    std::shared_ptr<LoggingState> loggingState_ = std::make_shared<LoggingState>();
    std::optional<PlaybackState> currentPlaybackState_;
    std::exception_ptr setUpError_;
};

} // namespace tavelo
