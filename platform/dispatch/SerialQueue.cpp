/*
 * Submitters push blocks under the mutex and wake one worker thread, which pops them and runs each
 * with the mutex released.
 */
#include "platform/dispatch/SerialQueue.hpp"

#include <utility>

namespace tavelo {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), thread_([this] { run(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Joining waits for the queued blocks, so it must not happen on the queue's own thread.
    thread_.join();
}

void SerialQueue::async(std::function<void()> block) {
    if (!block) return;
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }
    wake_.notify_one();
}

void SerialQueue::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !blocks_.empty(); });
        if (blocks_.empty()) return; // stopping, and nothing left to run
        std::function<void()> block = std::move(blocks_.front());
        blocks_.pop_front();
        // A running block can then call async() on this same queue without deadlocking.
        lock.unlock();
        block();
        block = nullptr; // what the block holds is released outside the lock
        lock.lock();
    }
}

} // namespace tavelo
