#pragma once

#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/LayerEffect.hpp"
#include "tavelo/model/LayerStyle.hpp"

namespace tavelo {

// A drop shadow as the engine animates it; a parameter the source does not give is null.
struct DropShadowModel {
    // Percent.
    KeyframeGroupPtr<TaveloVector1D> opacity;
    // The blur radius in points.
    KeyframeGroupPtr<TaveloVector1D> radius;
    KeyframeGroupPtr<TaveloColor> color;
    // Degrees: 0 along the layer's positive x axis, 90 along its positive y axis.
    KeyframeGroupPtr<TaveloVector1D> angle;
    // Points.
    KeyframeGroupPtr<TaveloVector1D> distance;
};

// The effect's parameters by name and exact class ("Opacity" out of 255, "Softness" five times
// the radius, "Shadow Color", "Direction" turned by 90 degrees, "Distance").
DropShadowModel dropShadowModel(const DropShadowEffect& effect);
// The style's fields, its size being twice the radius.
DropShadowModel dropShadowModel(const DropShadowStyle& style);

// Animates the shadow opacity, colour, radius and, when both angle and distance are given, the
// offset of `layer`.
void addDropShadowAnimations(CALayer& layer, const DropShadowModel& shadow, const LayerAnimationContext& context);

} // namespace tavelo
