#pragma once

#include "platform/quartzcore/CAAnimation.hpp"
#include "platform/quartzcore/CAAnimationGroup.hpp"
#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"

#include <memory>

namespace tavelo {

// Every built animation covers the document's whole timeline; this gives it the playback of the
// context: a group that plays the range from the context's start frame to its end frame, in its
// direction, with the configuration's repetition and offset, filled both ways and kept after it
// ends. Sets the built animation's duration, speed and time offset. A paused group begins at the
// layer's present time, less the smallest positive double: an exact 0 becomes a tiny negative
// time, which the platform does not take for "now".
std::shared_ptr<CAAnimationGroup> wrappedForPlayback(const std::shared_ptr<CAAnimation>& animation,
                                                     const LayerAnimationContext& context, const CALayer& layer);

} // namespace tavelo
