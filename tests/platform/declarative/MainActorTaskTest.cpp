/*
 * Checks that a MainActorTask starts an operation, waits for its future without blocking the main
 * queue and hands the ready future to a continuation there, unless the task is cancelled or its
 * handle goes away first. Pending plays the operation: a test fulfils it, or the stop request
 * breaks its promise so that the wait can end. TaskWaiters counts the tasks still waiting, which
 * the tests use to know when a wait is over and to check what program exit does with the rest.
 */
#include "platform/declarative/MainActorTask.hpp"

#include "support/RunMainQueue.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace tavelo {
namespace {

// An operation whose future a test makes ready, or the stop request breaks.
struct Pending {
    std::promise<int> promise;
    // Keeps the stop callback from setting a promise that already has a value, which would throw
    // std::future_error.
    bool ready = false;
    bool stopSeen = false;

    void fulfil(int value) {
        ready = true;
        promise.set_value(value);
    }
    // Declared after the members its callback uses, so it is destroyed first; its destructor
    // unregisters the callback and waits for a run in progress on another thread.
    std::optional<std::stop_callback<std::function<void()>>> onStop;

    // The operation keeps a bare pointer to this object and takes the promise's future, which
    // works only once, so each Pending serves a single task and has to outlive its wait.
    MainActorTask<int>::Operation operation() {
        return [this](std::stop_token stop) {
            // If the stop was already requested, the callback runs right here, and the future
            // returned below already holds the exception.
            onStop.emplace(stop, [this] {
                stopSeen = true;
                if (!ready) promise.set_exception(std::make_exception_ptr(std::runtime_error("stopped")));
            });
            return promise.get_future();
        };
    }
};

TEST(MainActorTaskTest, TheContinuationRunsWithTheFutureOnTheMainQueue) {
    Pending pending;
    std::optional<int> value;
    bool onMain = false;
    auto task = MainActorTask<int>::start(pending.operation(), [&](std::future<int> future) {
        onMain = DispatchQueue::isMainThread();
        value = future.get();
    });
    // The future is not ready yet, so this drain must not run the continuation.
    DispatchQueue::main().drain();
    EXPECT_FALSE(value);
    pending.fulfil(42);
    EXPECT_TRUE(testing::runMainQueueUntil([&] { return value.has_value(); }));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(onMain);
}

TEST(MainActorTaskTest, ATaskCancelledBeforeItsFutureIsReadyNeverContinues) {
    struct Case {
        const char* name;
        bool byDestruction;
    };
    for (const Case c : {Case{"cancel", false}, Case{"handle destroyed", true}}) {
        Pending pending;
        bool continued = false;
        // After the reset below, the continuation's copy is the sole owner, so the weak pointer
        // expires exactly when the continuation is destroyed.
        auto watched = std::make_shared<int>(0);
        std::weak_ptr<int> capture = watched;
        {
            auto task = MainActorTask<int>::start(pending.operation(),
                                                  [&, watched](std::future<int>) { continued = true; });
            watched.reset();
            if (!c.byDestruction) {
                task.cancel();
                EXPECT_TRUE(task.isCancelled()) << c.name;
                EXPECT_TRUE(capture.expired()) << c.name << ": the continuation is released at once";
            }
        }
        EXPECT_TRUE(pending.stopSeen) << c.name;
        // The wait has to be over before the drain, so that a continuation posted by mistake would
        // be in the queue and be noticed.
        EXPECT_TRUE(testing::runMainQueueUntil([] { return TaskWaiters::shared().waiting() == 0; })) << c.name;
        DispatchQueue::main().drain();
        EXPECT_FALSE(continued) << c.name;
    }
}

TEST(MainActorTaskTest, AnOperationWithoutAFutureIsRefused) {
    // A default-constructed future has no shared state, so there would be nothing to wait for.
    EXPECT_THROW((void)MainActorTask<int>::start([](std::stop_token) { return std::future<int>(); },
                                                 [](std::future<int>) {}),
                 std::invalid_argument);
}

// Exit requests the stop of every task still waiting, so their threads end with the program.
TEST(MainActorTaskDeathTest, ExitStopsTheTasksStillWaiting) {
    // This style starts the program afresh for the child process instead of relying on a bare
    // fork, which matters once threads exist. The child exits with 0 only if exactly one task is
    // waiting.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::promise<int> promise;
            static std::optional<std::stop_callback<std::function<void()>>> onStop;
            // Never destroyed, so that only the exit can ask it to stop.
            static auto* task = new MainActorTask<int>();
            *task = MainActorTask<int>::start(
                [](std::stop_token stop) {
                    onStop.emplace(stop, [] {
                        std::fputs("stop requested\n", stderr);
                        promise.set_value(0);
                    });
                    return promise.get_future();
                },
                [](std::future<int>) {});
            std::exit(TaskWaiters::shared().waiting() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "stop requested");
}

// An operation that ignores its stop token holds the exit for kExitWaitLimit only; without the
// limit the program would never end.
TEST(MainActorTaskDeathTest, ExitEndsWithinTheLimitWhenAnOperationIgnoresItsStop) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak check at exit does not end while a thread stays blocked";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The promise is never set, so the wait can't end by itself, and a child that ends with status
    // 0 shows that the exit gave up on it. The empty pattern accepts any output.
    EXPECT_EXIT(
        {
            static std::promise<int> ignored;
            static MainActorTask<int> task;
            task = MainActorTask<int>::start([](std::stop_token) { return ignored.get_future(); },
                                             [](std::future<int>) {});
            std::exit(TaskWaiters::shared().waiting() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tavelo
