/*
 * Checks that the main queue drains blocks in posting order, counts what it ran and stops at a
 * limit. The tests share this one queue, so each has to leave it empty for the next.
 */
#include "platform/dispatch/DispatchQueue.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace tavelo {
namespace {

TEST(DispatchQueue, DrainsInOrderIncludingBlocksPostedWhileDraining) {
    auto& queue = DispatchQueue::main();
    std::vector<int> order;
    queue.async([&] {
        order.push_back(1);
        queue.async([&] { order.push_back(3); });
    });
    queue.async([&] { order.push_back(2); });
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(DispatchQueue, SelfRepostingBlockStopsAtTheDrainLimit) {
    auto& queue = DispatchQueue::main();
    std::function<void()> again = [&] { queue.async(again); };
    queue.async(again);
    EXPECT_EQ(queue.drain(), DispatchQueue::kMaxBlocksPerDrain);
    EXPECT_EQ(queue.pendingCount(), 1u);
    // The leftover block posts whatever this variable holds by then, so with an empty body in it
    // the last drain runs two blocks and the queue ends empty.
    again = [] {};
    queue.drain();
}

TEST(DispatchQueue, OtherThreadsPostAndAreNotMain) {
    auto& queue = DispatchQueue::main();
    EXPECT_TRUE(DispatchQueue::isMainThread());
    bool offMain = true;
    std::thread worker([&] {
        offMain = !DispatchQueue::isMainThread();
        queue.async([] {});
    });
    worker.join();
    EXPECT_TRUE(offMain);
    EXPECT_EQ(queue.drain(), 1u);
}

} // namespace
} // namespace tavelo
