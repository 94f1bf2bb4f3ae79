/*
 * Runs one thread per awaited future and tracks which have ended. A spawn first joins the threads
 * already finished, so they don't pile up, then starts its own, which marks its entry under the
 * mutex once both callbacks have returned. At exit a stop is requested, the marks are awaited for
 * a bounded time, and threads are then joined or detached.
 */
#include "platform/declarative/MainActorTask.hpp"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace tavelo {

struct TaskWaiters::Waiter {
    std::stop_source stop;
    std::thread thread;
    bool finished = false;
};

struct TaskWaiters::State {
    std::mutex mutex;
    std::condition_variable finishedOne;
    // A list, since a thread holds a reference to its own entry, which must stay put while others
    // come and go.
    std::list<Waiter> waiters;
};

TaskWaiters::TaskWaiters() : state_(std::make_shared<State>()) {
    // Made first, so that the main queue outlives the waiters that post to it.
    (void)DispatchQueue::main();
}

TaskWaiters& TaskWaiters::shared() {
    static TaskWaiters waiters;
    return waiters;
}

void TaskWaiters::spawn(std::stop_source stop, std::function<void()> wait, std::function<void()> ready) {
    reapFinished();
    std::lock_guard guard(state_->mutex);
    Waiter& waiter = state_->waiters.emplace_back();
    waiter.stop = std::move(stop);
    // Started under the lock, so the thread cannot mark its entry finished before `waiter.thread`
    // is set. Its copy of `state` keeps entry and mutex alive if it is detached at exit.
    waiter.thread = std::thread([state = state_, &waiter, wait = std::move(wait), ready = std::move(ready)] {
        wait();
        ready();
        std::lock_guard done(state->mutex);
        waiter.finished = true;
        state->finishedOne.notify_all();
    });
}

void TaskWaiters::reapFinished() {
    std::list<Waiter> finished;
    {
        std::lock_guard guard(state_->mutex);
        for (auto it = state_->waiters.begin(); it != state_->waiters.end();) {
            const auto next = std::next(it);
            if (it->finished) finished.splice(finished.end(), state_->waiters, it);
            it = next;
        }
    }
    for (Waiter& waiter : finished) {
        waiter.thread.join();
    }
}

std::size_t TaskWaiters::waiting() const {
    std::lock_guard guard(state_->mutex);
    std::size_t count = 0;
    for (const Waiter& waiter : state_->waiters) {
        count += waiter.finished ? 0 : 1;
    }
    return count;
}

TaskWaiters::~TaskWaiters() {
    std::unique_lock lock(state_->mutex);
    for (Waiter& waiter : state_->waiters) {
        waiter.stop.request_stop();
    }
    state_->finishedOne.wait_for(lock, kExitWaitLimit, [&] {
        for (const Waiter& waiter : state_->waiters) {
            if (!waiter.finished) return false;
        }
        return true;
    });
    for (Waiter& waiter : state_->waiters) {
        // Detached otherwise, because destroying a joinable std::thread terminates the program.
        if (waiter.finished) waiter.thread.join();
        else waiter.thread.detach();
    }
}

} // namespace tavelo
