#pragma once

#include "tavelo/api/RenderingEngineOption.hpp"

namespace tavelo {

// What a running playback does when the application goes to the background. The integer values
// are those of the compatibility interface.
enum class TaveloBackgroundBehavior {
    // Removed; the first frame of the played range is shown.
    stop = 0,
    // Removed; the frame reached stays.
    pause = 1,
    // Paused, and restarted from the frame reached (with the old completion) in the foreground.
    pauseAndRestore = 2,
    // Removed; the last frame of the played range is shown.
    forceFinish = 3,
    // Left running.
    continuePlaying = 4,
};

// The behaviour when none was set: the main-thread engine pauses and restores (it would spend
// the CPU on frames nobody sees), Core Animation plays on.
constexpr TaveloBackgroundBehavior defaultBackgroundBehavior(RenderingEngine engine) noexcept {
    return engine == RenderingEngine::mainThread ? TaveloBackgroundBehavior::pauseAndRestore
                                                 : TaveloBackgroundBehavior::continuePlaying;
}

} // namespace tavelo
