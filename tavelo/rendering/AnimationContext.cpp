#include "tavelo/rendering/AnimationContext.hpp"

#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CALayer.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "tavelo/rendering/RootAnimationLayer.hpp"

namespace tavelo {

namespace {

// The value a finished basic animation shows last: its presentation value once its time is over
// (the far end, the start again after a reverse pass, or where a negative speed ran back to),
// its end value when the layer has not been rendered.
std::optional<CGFloat> endedFrame(const CALayer& layer, const CAAnimation& animation) {
    const auto* basic = dynamic_cast<const CABasicAnimation*>(&animation);
    if (!basic) return std::nullopt;
    if (const auto presentation = layer.presentation()) {
        if (const auto frame = presentation->value(basic->keyPath).number()) return *frame;
    }
    return basic->toValue.number();
}

} // namespace

void AnimationCompletionDelegate::animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool finished) {
    if (ignoreDelegate) return;
    animationState = finished ? AnimationContextState::complete : AnimationContextState::cancelled;
    if (animationLayer && animationKey) {
        if (auto* layer = dynamic_cast<CALayer*>(animationLayer.get())) {
            const std::optional<CGFloat> frame = finished && animation ? endedFrame(*layer, *animation) : std::nullopt;
            layer->removeAnimation(*animationKey);
            if (frame) {
                // Staying on the last frame is no change to ease into.
                CATransaction::begin();
                CATransaction::setDisableActions(true);
                animationLayer->setCurrentFrame(*frame);
                CATransaction::commit();
            }
        }
    }
    if (completionBlock) completionBlock(finished);
}

} // namespace tavelo
