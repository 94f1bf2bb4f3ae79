#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/dynamic/AnimationFontProvider.hpp"
#include "tavelo/dynamic/AnimationImageProvider.hpp"
#include "tavelo/dynamic/AnimationKeypath.hpp"
#include "tavelo/dynamic/AnimationKeypathTextProvider.hpp"
#include "tavelo/dynamic/AnyValue.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {

class AnimatorNode;

// What a root asks of the playback layer that owns it.
class RootAnimationLayerOwner {
public:
    virtual ~RootAnimationLayerOwner() = default;
    // Installs the running playback again, so that rebuilt animations take its place.
    virtual void restartRunningAnimation() = 0;
};

// The one seam between the playback layer and either engine's root layer.
class RootAnimationLayer {
public:
    virtual ~RootAnimationLayer() = default;

    virtual std::weak_ptr<RootAnimationLayerOwner> taveloAnimationLayer() const = 0;
    virtual void setTaveloAnimationLayer(std::weak_ptr<RootAnimationLayerOwner> owner) = 0;

    virtual CGFloat currentFrame() const = 0;
    virtual void setCurrentFrame(CGFloat frame) = 0;

    virtual CGFloat renderScale() const = 0;
    virtual void setRenderScale(CGFloat scale) = 0;

    virtual bool respectAnimationFrameRate() const = 0;
    virtual void setRespectAnimationFrameRate(bool respect) = 0;

    // The root's direct sublayers that stand for layers of the animation.
    virtual std::vector<std::shared_ptr<CALayer>> animationSublayers() const = 0;

    virtual std::shared_ptr<AnimationImageProvider> imageProvider() const = 0;
    virtual void setImageProvider(std::shared_ptr<AnimationImageProvider> provider) = 0;
    virtual std::shared_ptr<AnimationKeypathTextProvider> textProvider() const = 0;
    virtual void setTextProvider(std::shared_ptr<AnimationKeypathTextProvider> provider) = 0;
    virtual std::shared_ptr<AnimationFontProvider> fontProvider() const = 0;
    virtual void setFontProvider(std::shared_ptr<AnimationFontProvider> provider) = 0;

    // The key of the engine's own playback animation on the root, when it has one.
    virtual std::optional<std::string> playbackAnimationKey() const = 0;
    // The engine's answer whether playback runs; none leaves it to the playback layer.
    virtual std::optional<bool> isAnimationPlaying() const = 0;

    virtual void reloadImages() = 0;
    virtual void forceDisplayUpdate() = 0;
    virtual void logHierarchyKeypaths() = 0;
    virtual std::vector<std::string> allHierarchyKeypaths() = 0;
    virtual void setValueProvider(std::shared_ptr<AnyValueProvider> valueProvider, AnimationKeypath keypath) = 0;
    virtual void removeValueProvider(const AnimationKeypath& keypath) = 0;
    virtual std::optional<AnyValue> getValue(const AnimationKeypath& keypath, std::optional<CGFloat> atFrame) = 0;
    virtual std::optional<AnyValue> getOriginalValue(const AnimationKeypath& keypath, std::optional<CGFloat> atFrame) = 0;
    virtual std::shared_ptr<CALayer> layer(const AnimationKeypath& keypath) = 0;
    virtual std::optional<std::vector<std::shared_ptr<AnimatorNode>>> animatorNodes(const AnimationKeypath& keypath) = 0;
};

} // namespace tavelo
