#pragma once

#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"
#include "tavelo/model/TransformModel.hpp"

namespace tavelo {

// Both skew groups present, and some skew keyframe other than 0.
bool hasSkew(const TransformModel& transform);
// Some scale keyframe with a negative x: a mirroring the sub-properties cannot express.
bool hasNegativeXScale(const TransformModel& transform);
// A skew whose skew or axis changes over time.
bool isSkewAnimated(const TransformModel& transform);

// Animates the geometry of `layer` from a document transform: the translation (whole or split),
// anchor point, scales and rotations as separate sub-properties, or, with a skew or a negative x
// scale, one animation of the whole "transform" combined from every part (sampled every 0.1
// frame when the skew changes or the position bends along its spatial tangents).
void addTransformAnimations(CALayer& layer, const TransformModel& transform, const LayerAnimationContext& context);

} // namespace tavelo
