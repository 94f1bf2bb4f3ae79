#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/quartzcore/CAAnimation.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavelo {

class RootAnimationLayer;

// Where one installed playback stands: running, removed or replaced, or played to its end.
enum class AnimationContextState { playing, cancelled, complete };

// The animation delegate of one installed playback: hears its end once and hands the finished
// flag to the completion block. A silenced delegate (`ignoreDelegate`) reports nothing; a
// reinstalled playback gets a new delegate with the same block.
class AnimationCompletionDelegate : public CAAnimationDelegate {
public:
    using CompletionBlock = std::function<void(bool finished)>;

    explicit AnimationCompletionDelegate(CompletionBlock completionBlock = {})
        : completionBlock(std::move(completionBlock)) {}

    // Main-thread installs remove their animation from this root when it stops, and leave the
    // root on the frame the animation ended on.
    void animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool finished) override;

    // Set by main-thread installs: the root the playback animation runs on, and its key.
    std::shared_ptr<RootAnimationLayer> animationLayer;
    std::optional<std::string> animationKey;
    bool ignoreDelegate = false;
    AnimationContextState animationState = AnimationContextState::playing;
    const CompletionBlock completionBlock;
};

// A running playback: the frames it plays from and to, at what rate, and who hears its end.
struct AnimationContext {
    CGFloat playFrom = 0;
    CGFloat playTo = 0;
    double framerate = 0;
    std::shared_ptr<AnimationCompletionDelegate> closure;

    // Ranges and rates numerically; delegates only by whether they carry a completion block.
    friend bool operator==(const AnimationContext& a, const AnimationContext& b) noexcept {
        const auto hasBlock = [](const AnimationContext& context) {
            return context.closure && static_cast<bool>(context.closure->completionBlock);
        };
        return a.playFrom == b.playFrom && a.playTo == b.playTo && a.framerate == b.framerate &&
               hasBlock(a) == hasBlock(b);
    }
};

} // namespace tavelo
