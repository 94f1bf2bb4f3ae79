#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"

namespace tavelo {

// Hides `layer` before its in frame and from its out frame on (frames of the layer's own time).
void addVisibilityAnimation(CALayer& layer, CGFloat inFrame, CGFloat outFrame, const LayerAnimationContext& context);

} // namespace tavelo
