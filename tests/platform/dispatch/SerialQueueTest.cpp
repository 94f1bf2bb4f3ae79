/*
 * Checks that a SerialQueue runs blocks one at a time, in submission order, on a thread of its
 * own, and finishes what is queued before its destructor returns. The values the blocks write are
 * declared outside the queue's scope, so they outlive it.
 */
#include "platform/dispatch/SerialQueue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

namespace tavelo {
namespace {

TEST(SerialQueue, RunsBlocksOneAtATimeInOrderOnItsOwnThread) {
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> onQueue{true};
    {
        SerialQueue queue("com.example.serial");
        EXPECT_EQ(queue.label(), "com.example.serial");
        EXPECT_FALSE(queue.isCurrent());
        for (int i = 0; i < 100; ++i) {
            queue.async([&, i] {
                // fetch_add gives the count before the add, so anything but 0 means another block
                // is still inside.
                if (running.fetch_add(1) != 0) overlapped = true;
                onQueue = onQueue && queue.isCurrent();
                order.push_back(i);
                running.fetch_sub(1);
            });
        }
        // Destruction runs what is still queued.
    }
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(onQueue);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(SerialQueue, BlocksSubmittedFromManyThreadsAllRun) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue("q");
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 250; ++i) queue.async([&] { ++ran; });
            });
        }
        for (std::thread& thread : threads) thread.join();
        // Submitted after the joins, this block comes last, so waiting for it means that all 4 *
        // 250 = 1000 others have run.
        std::promise<void> done;
        queue.async([&] { done.set_value(); });
        done.get_future().wait();
        EXPECT_EQ(ran.load(), 1000);
    }
}

} // namespace
} // namespace tavelo
