#pragma once

#include "platform/dispatch/DispatchQueue.hpp"

#include <chrono>
#include <thread>

namespace tavelo::testing {

// Runs the main queue on the calling (main) thread until `done()` holds. Gives up after a
// deadline far beyond any working wait, so that a broken test fails instead of hanging.
template <class Done>
bool runMainQueueUntil(Done&& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        DispatchQueue::main().drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace tavelo::testing
