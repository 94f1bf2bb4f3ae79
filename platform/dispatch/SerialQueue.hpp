#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tavelo {

// A serial work queue: blocks run one at a time, in submission order, on the queue's own thread.
// Any thread may submit. Destroying the queue runs what is queued, then ends the thread.
// Blocks must not throw.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const noexcept { return label_; }

    void async(std::function<void()> block);

    // Whether the calling thread is running one of this queue's blocks.
    bool isCurrent() const noexcept { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void run();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> blocks_;
    bool stopping_ = false;
    std::thread thread_; // last: starts once the fields above exist
};

} // namespace tavelo
