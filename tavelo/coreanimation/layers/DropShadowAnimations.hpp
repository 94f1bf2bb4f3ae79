#pragma once

#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"
#include "tavelo/model/DropShadowModel.hpp"

namespace tavelo {

// Animates the shadow opacity, colour, radius and, when both angle and distance are given, the
// offset of `layer`, from a drop-shadow effect or style.
void addDropShadowAnimations(CALayer& layer, const DropShadowModel& shadow, const LayerAnimationContext& context);

} // namespace tavelo
