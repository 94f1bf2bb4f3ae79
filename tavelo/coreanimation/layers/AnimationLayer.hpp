#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"

namespace tavelo {

// A layer of the Core Animation engine's tree that adds its own animations, and those of
// everything below it, for one playback. Mixed into CALayer subclasses; found by dynamic_cast.
class AnimationLayer {
public:
    virtual ~AnimationLayer() = default;
    // Passes on the tracker's error in abort mode and every builder error.
    virtual void installAnimations(const LayerAnimationContext& context) = 0;
};

// A layer that lays itself out in its superlayer instead of simply filling it.
class CustomLayoutLayer {
public:
    virtual ~CustomLayoutLayer() = default;
    virtual void layoutInSuperlayer(const CGRect& superlayerBounds) = 0;
};

} // namespace tavelo
