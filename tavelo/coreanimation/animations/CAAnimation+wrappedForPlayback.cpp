/*
 * Times a built animation in place and wraps it in a group: the inner animation carries direction
 * and starting point, the group carries length, repetition and fill.
 */
#include "tavelo/coreanimation/animations/CAAnimation+wrappedForPlayback.hpp"

#include "platform/quartzcore/CAMediaTiming.hpp"

#include <cmath>
#include <limits>

namespace tavelo {
std::shared_ptr<CAAnimationGroup> wrappedForPlayback(const std::shared_ptr<CAAnimation>& animation,
                                                     const LayerAnimationContext& context, const CALayer& layer) {
    const CAMediaTimingConfiguration& timing = context.timingConfiguration;
    const double framerate = context.animation->framerate;
    const double startFrame = context.animation->startFrame;
    const bool paused = isPaused(timing);

    animation->duration = context.animationDuration();
    // For a range given backwards, such as 60 to 0, the speed is -1, while the group's duration
    // below uses the absolute difference and stays positive.
    animation->speed = context.startFrame > context.endFrame ? -1.0f : 1.0f;

    auto group = CAAnimationGroup::make();
    group->animations = {animation};
    group->duration = finiteQuotient(std::abs(context.endFrame - context.startFrame), framerate);
    // Counted from the document's first frame: with startFrame 10, a context start of 40 and 30
    // frames per second, this is 1 second.
    animation->timeOffset = finiteQuotient(context.startFrame - startFrame, framerate);
    group->autoreverses = timing.autoreverses;
    group->repeatCount = timing.repeatCount;
    group->timeOffset = std::isfinite(timing.timeOffset) ? timing.timeOffset : 0;
    group->fillMode = CAFillMode::both;
    group->removedOnCompletion = false;
    if (paused) {
        group->beginTime = layer.convertTime(CACurrentMediaTime(), nullptr) - std::numeric_limits<double>::denorm_min();
    }
    return group;
}

} // namespace tavelo
