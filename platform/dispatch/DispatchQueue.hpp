#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace tavelo {

// The main queue: a run loop of blocks that the program (or a test) drains on the main thread.
// Any thread may post to it.
class DispatchQueue {
public:
    // Blocks run by one drain, so that a block that keeps posting itself cannot hang it. 100,000
    // is far more than a frame or a test posts between two drains; the rest waits for the next.
    static constexpr std::size_t kMaxBlocksPerDrain = 100000;

    static DispatchQueue& main();

    // The thread that started the program; main-queue work belongs to it.
    static bool isMainThread() noexcept;

    void async(std::function<void()> block);

    // Runs queued blocks in order, including those posted while draining, until the queue is
    // empty or kMaxBlocksPerDrain have run. Returns how many ran.
    std::size_t drain();

    std::size_t pendingCount() const;

private:
    DispatchQueue() = default;

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> blocks_;
};

} // namespace tavelo
