#pragma once

#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/rendering/RootAnimationLayer.hpp"
#include "tavelo/mainthread/CompositionLayer.hpp"
#include "tavelo/mainthread/LayerImageProvider.hpp"
#include "tavelo/mainthread/TextCompositionLayer.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace tavelo {

// The root of the main-thread engine: one composition layer per layer of the animation, all
// redrawn on the main thread whenever "currentFrame" changes (a playback animation on that key
// displays the root every rendered frame). Only what changed since the last frame is evaluated.
class MainThreadAnimationLayer final : public CALayer, public RootAnimationLayer {
public:
    static constexpr std::string_view kCurrentFrameKey = "currentFrame";

    MainThreadAnimationLayer(const std::shared_ptr<const TaveloAnimation>& animation,
                             std::shared_ptr<AnimationImageProvider> imageProvider,
                             std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                             std::shared_ptr<AnimationFontProvider> fontProvider, bool maskAnimationToBounds,
                             std::shared_ptr<TaveloLogger> logger);

    // Every top-level layer, mattes included, in the order they render (the last of the
    // document first).
    const std::vector<std::shared_ptr<CompositionLayer>>& animationLayers() const noexcept { return animationLayers_; }

    bool forceDisplayUpdateOnEachFrame() const noexcept { return forceDisplayUpdateOnEachFrame_; }
    void setForceDisplayUpdateOnEachFrame(bool force) noexcept { forceDisplayUpdateOnEachFrame_ = force; }

    bool needsDisplay(std::string_view key) const override;
    std::shared_ptr<CAAnimation> action(std::string_view key) const override;
    // Renders every layer at the frame being shown; off the main thread it does nothing.
    void display() override;

    // RootAnimationLayer.
    std::weak_ptr<RootAnimationLayerOwner> taveloAnimationLayer() const override { return taveloAnimationLayer_; }
    void setTaveloAnimationLayer(std::weak_ptr<RootAnimationLayerOwner> owner) override {
        taveloAnimationLayer_ = std::move(owner);
    }
    CGFloat currentFrame() const override;
    void setCurrentFrame(CGFloat frame) override;
    CGFloat renderScale() const override { return renderScale_; }
    void setRenderScale(CGFloat scale) override;
    bool respectAnimationFrameRate() const override { return respectAnimationFrameRate_; }
    void setRespectAnimationFrameRate(bool respect) override { respectAnimationFrameRate_ = respect; }
    std::vector<std::shared_ptr<CALayer>> animationSublayers() const override;
    std::shared_ptr<AnimationImageProvider> imageProvider() const override { return layerImageProvider_.imageProvider(); }
    void setImageProvider(std::shared_ptr<AnimationImageProvider> provider) override;
    std::shared_ptr<AnimationKeypathTextProvider> textProvider() const override { return textProvider_; }
    // The text layers read the new provider at their next change.
    void setTextProvider(std::shared_ptr<AnimationKeypathTextProvider> provider) override;
    std::shared_ptr<AnimationFontProvider> fontProvider() const override { return fontProvider_; }
    void setFontProvider(std::shared_ptr<AnimationFontProvider> provider) override;
    std::optional<std::string> playbackAnimationKey() const override { return std::nullopt; }
    std::optional<bool> isAnimationPlaying() const override { return std::nullopt; }
    void reloadImages() override { layerImageProvider_.applyImages(); }
    void forceDisplayUpdate() override;
    void logHierarchyKeypaths() override;
    std::vector<std::string> allHierarchyKeypaths() override;
    void setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider, AnimationKeypath keypath) override;
    void removeValueProvider(const AnimationKeypath& keypath) override;
    std::optional<AnyValue> getValue(const AnimationKeypath& keypath, std::optional<CGFloat> atFrame) override;
    std::optional<AnyValue> getOriginalValue(const AnimationKeypath& keypath, std::optional<CGFloat> atFrame) override;
    std::shared_ptr<CALayer> layer(const AnimationKeypath& keypath) override;
    std::optional<std::vector<std::shared_ptr<AnimatorNode>>> animatorNodes(const AnimationKeypath& keypath) override;

private:
    // The frame shown now: the presentation's while an animation runs, else the model's.
    CGFloat displayedFrame() const;
    // Hands the properties at `keypath` to `change` and renders the layers that had any at once.
    void changeProperties(const AnimationKeypath& keypath, const std::function<void(AnyNodeProperty&)>& change);
    std::optional<AnyValue> queryValue(const AnimationKeypath& keypath, std::optional<CGFloat> atFrame, bool original);

    bool respectAnimationFrameRate_ = false;
    std::weak_ptr<RootAnimationLayerOwner> taveloAnimationLayer_;
    bool forceDisplayUpdateOnEachFrame_ = false;
    std::vector<std::shared_ptr<CompositionLayer>> animationLayers_;
    CGFloat renderScale_ = 1;
    LayerImageProvider layerImageProvider_;
    std::vector<std::shared_ptr<TextCompositionLayer>> textLayers_;
    std::shared_ptr<AnimationKeypathTextProvider> textProvider_;
    std::shared_ptr<AnimationFontProvider> fontProvider_;
    std::shared_ptr<TaveloLogger> logger_;
};

} // namespace tavelo
