/*
 * Queues blocks under a mutex and runs them, oldest first, on the thread that calls drain().
 */
#include "platform/dispatch/DispatchQueue.hpp"

#include <thread>
#include <utility>

namespace tavelo {
namespace {

// Static initialisation runs on the thread that starts the program.
const std::thread::id mainThreadID = std::this_thread::get_id();

} // namespace

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue queue;
    return queue;
}

bool DispatchQueue::isMainThread() noexcept {
    return std::this_thread::get_id() == mainThreadID;
}

void DispatchQueue::async(std::function<void()> block) {
    if (!block) {
        return;
    }
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::move(block));
}

std::size_t DispatchQueue::drain() {
    std::size_t ran = 0;
    // Blocks queued by a running block join the same drain; the limit ends it even if they keep
    // coming, leaving the rest queued.
    while (ran < kMaxBlocksPerDrain) {
        std::function<void()> block;
        {
            std::lock_guard lock(mutex_);
            if (blocks_.empty()) {
                break;
            }
            // Taken out under the lock but run after its release, so a block may itself call
            // async().
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        block();
        ++ran;
    }
    return ran;
}

std::size_t DispatchQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return blocks_.size();
}

} // namespace tavelo
