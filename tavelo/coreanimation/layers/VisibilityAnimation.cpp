/*
 * Animates a layer's hidden flag so that it shows only between its in and out frames. With complex
 * time remapping it builds boolean keyframes and leaves the timing to addAnimation; otherwise it
 * writes a discrete keyframe animation in progress units and adds it directly.
 */
#include "tavelo/coreanimation/layers/VisibilityAnimation.hpp"

#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"

#include <algorithm>

namespace tavelo {

void addVisibilityAnimation(CALayer& layer, CGFloat inFrame, CGFloat outFrame, const LayerAnimationContext& context) {
    if (context.mustUseComplexTimeRemapping) {
        // Resampled through the remapping: hidden strictly before the in frame (also when the
        // in frame is at or before 0), shown from it, hidden from the out frame.
        const auto held = [](bool hidden, CGFloat frame) {
            return Keyframe<Hold<bool>>(Hold<bool>{hidden}, frame, true, std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt);
        };
        // The minimum keeps the first keyframe before the second: an in frame of 10 gives 0, while
        // 0 gives -1.
        const KeyframeGroup<Hold<bool>> keyframes(
            {held(true, std::min<CGFloat>(0, inFrame - 1)), held(false, inFrame), held(true, outFrame)});
        addAnimation<Hold<bool>, bool>(
            layer, LayerProperty<bool>::isHidden(), keyframes, [](const Hold<bool>& v) { return v.value; }, context);
        return;
    }
    auto animation = CAKeyframeAnimation::make("hidden");
    animation->calculationMode = CACalculationMode::discrete;
    animation->values = {CAValue(true), CAValue(false), CAValue(true)};
    // A layer that starts before the animation gets 0 here, leaving the first hidden interval
    // empty.
    const double in = std::max(context.progressTime(inFrame), 0.0);
    const double out = context.simpleTimeRemapping(outFrame) == context.animation->endFrame
                           ? 1.0
                           : std::min(context.progressTime(outFrame), 1.0);
    // Discrete mode needs one more key time than values: hidden from 0 to in, shown from in to
    // out, hidden from out to 1.
    animation->keyTimes = {0, in, out, 1};
    layer.add(wrappedForPlayback(animation, context, layer), animation->keyPath);
}

} // namespace tavelo
