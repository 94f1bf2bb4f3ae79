#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/quartzcore/CAAnimation.hpp"

#include <functional>
#include <memory>

namespace tavelo {

// Receives the end of a playback animation and hands it to the completion block, if any.
class AnimationCompletionDelegate : public CAAnimationDelegate {
public:
    using CompletionBlock = std::function<void(bool finished)>;

    explicit AnimationCompletionDelegate(CompletionBlock completionBlock = {})
        : completionBlock(std::move(completionBlock)) {}

    void animationDidStop(const std::shared_ptr<CAAnimation>&, bool finished) override {
        if (completionBlock) completionBlock(finished);
    }

    CompletionBlock completionBlock;
};

// A running playback: the frames it plays from and to, at what rate, and who hears its end.
struct AnimationContext {
    CGFloat playFrom = 0;
    CGFloat playTo = 0;
    double framerate = 0;
    std::shared_ptr<AnimationCompletionDelegate> closure;
};

} // namespace tavelo
