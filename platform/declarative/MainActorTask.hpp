#pragma once

#include "platform/dispatch/DispatchQueue.hpp"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <utility>

namespace tavelo {

// The threads that wait for the tasks' futures. Each waits on one future, then posts the task's
// continuation to the main queue and ends; no thread polls. At exit, stop is requested from
// every task still waiting and the exit waits up to kExitWaitLimit for their futures; a future
// still not ready then (an operation that ignores its stop token) leaves its thread behind.
class TaskWaiters {
public:
    static constexpr std::chrono::milliseconds kExitWaitLimit{2000};

    static TaskWaiters& shared();

    // Starts a thread that runs `wait`, then `ready`.
    void spawn(std::stop_source stop, std::function<void()> wait, std::function<void()> ready);
    // Threads still waiting.
    std::size_t waiting() const;

    ~TaskWaiters();

private:
    struct Waiter;

    TaskWaiters();
    void reapFinished();

    struct State;
    std::shared_ptr<State> state_;
};

// Stand-in for a main-actor task of the declarative host. start runs the operation at once,
// handing it the task's stop token, and takes the future it returns; once that future is ready
// the continuation runs with it on the main thread, from the main queue (outside any host
// pass). cancel() (also run when the handle is destroyed or assigned over) requests the stop and
// guarantees the continuation never runs, and releases it. Handles are made, cancelled and
// destroyed on the main thread.
template <class T>
class MainActorTask {
public:
    using Operation = std::function<std::future<T>(std::stop_token)>;
    using Continuation = std::function<void(std::future<T>)>;

    MainActorTask() = default;
    MainActorTask(MainActorTask&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
    MainActorTask& operator=(MainActorTask&& other) noexcept {
        if (this != &other) {
            cancel();
            shared_ = std::exchange(other.shared_, nullptr);
        }
        return *this;
    }
    MainActorTask(const MainActorTask&) = delete;
    MainActorTask& operator=(const MainActorTask&) = delete;
    ~MainActorTask() { cancel(); }

    // Throws std::invalid_argument when the operation gives no future.
    static MainActorTask start(const Operation& operation, Continuation continuation) {
        auto shared = std::make_shared<Shared>();
        shared->continuation = std::move(continuation);
        auto future = std::make_shared<std::future<T>>(operation(shared->stop.get_token()));
        if (!future->valid()) {
            throw std::invalid_argument("MainActorTask: the operation gave no future");
        }
        TaskWaiters::shared().spawn(
            shared->stop, [future] { future->wait(); },
            [shared, future] {
                DispatchQueue::main().async([shared, future] {
                    if (!shared->continuation) return;
                    const Continuation continuation = std::exchange(shared->continuation, nullptr);
                    continuation(std::move(*future));
                });
            });
        MainActorTask task;
        task.shared_ = std::move(shared);
        return task;
    }

    void cancel() {
        if (!shared_) return;
        shared_->cancelled = true;
        shared_->continuation = nullptr;
        shared_->stop.request_stop();
    }
    bool isCancelled() const noexcept { return shared_ && shared_->cancelled; }

private:
    struct Shared {
        std::stop_source stop;
        // Read and written on the main thread only.
        bool cancelled = false;
        Continuation continuation;
    };

    std::shared_ptr<Shared> shared_;
};

} // namespace tavelo
