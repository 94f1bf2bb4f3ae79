#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace tavelo {

class CAAnimation;
class CAMediaTimingFunction;

// Groups layer changes. Outside any begin/commit an implicit transaction is open; the render
// server commits it at the start of every tick. Main thread only.
class CATransaction {
public:
    // Explicit transactions nested deeper than this are folded into the innermost one. Callers
    // nest one per call level, a handful deep; 256 leaves them wide room while a begin without its
    // commit, repeated in a loop, cannot grow the stack of open transactions without end.
    static constexpr std::size_t kMaxNestedTransactions = 256;
    static constexpr double kDefaultAnimationDuration = 0.25;

    static void begin();
    static void commit();
    // Commits the implicit transaction.
    static void flush();

    static bool disableActions();
    static void setDisableActions(bool disable);
    static double animationDuration();
    static void setAnimationDuration(double seconds);
    static std::shared_ptr<const CAMediaTimingFunction> animationTimingFunction();
    static void setAnimationTimingFunction(std::shared_ptr<const CAMediaTimingFunction> function);
    static std::function<void()> completionBlock();
    // Runs after the commit once every animation added inside the transaction has finished or
    // been removed, at the end of a render-server tick.
    static void setCompletionBlock(std::function<void()> block);

    // Called by layers: an animation attached while the current transaction is open.
    static void didAddAnimation(const std::shared_ptr<CAAnimation>& animation);

    // Work for the end of the next render-server tick (delegate callbacks). Never run inline.
    static void post(std::function<void()> work);
    // Runs the posted work, then the completion blocks whose animations are all done. Work
    // posted meanwhile waits for the next call.
    static void deliverPending();

    static std::size_t depth();
};

} // namespace tavelo
