/*
 * Tests a cache bounded by total cost and by entry count, which drops its least recently used
 * entries first and empties itself when a memory warning is posted. Each test builds its own
 * cache, usually on the notification centre that the fixture owns, so posting on that centre
 * reaches the cache. The last two tests run other threads against the centre or the cache, where
 * only a clean finish or an upper bound can be checked.
 */
#include "platform/foundation/LRUCache.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>

namespace tavelo {
namespace {

constexpr std::int64_t unlimited = std::numeric_limits<std::int64_t>::max();

using Cache = LRUCache<std::string, int>;

class LRUCacheTest : public testing::Test {
protected:
    std::shared_ptr<NotificationCenter> center = std::make_shared<NotificationCenter>();
};

TEST_F(LRUCacheTest, EvictsTheLeastRecentlyUsedBeyondTheCount) {
    Cache cache(unlimited, 2, center);
    cache.setValue(1, "a");
    cache.setValue(2, "b");
    EXPECT_EQ(cache.value("a"), 1); // "b" is now the oldest
    cache.setValue(3, "c");
    EXPECT_EQ(cache.value("b"), std::nullopt);
    EXPECT_EQ(cache.value("a"), 1);
    EXPECT_EQ(cache.value("c"), 3);
    // Replacing refreshes: "a" then "c" is the oldest.
    cache.setValue(10, "a");
    // The reads above left "a" older than "c". Replacing "a" moved it to the newest place, so
    // adding "d" pushes out "c".
    cache.setValue(4, "d");
    EXPECT_EQ(cache.value("c"), std::nullopt);
    EXPECT_EQ(cache.value("a"), 10);
    EXPECT_EQ(cache.count(), 2u);
}

TEST_F(LRUCacheTest, LoweringTheCountLimitEvictsAtOnce) {
    Cache cache(unlimited, unlimited, center);
    for (int i = 0; i < 5; ++i) {
        cache.setValue(i, std::to_string(i));
    }
    // The lookup is made for its side effect: it turns "0" from the oldest entry into the newest,
    // so cutting to two keeps "4" and "0".
    cache.value("0");
    cache.setCountLimit(2);
    EXPECT_EQ(cache.countLimit(), 2);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.value("0"), 0);
    EXPECT_EQ(cache.value("4"), 4);
    // A negative limit acts like zero and empties the cache.
    cache.setCountLimit(-1);
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(LRUCacheTest, EvictsBeyondTheTotalCost) {
    Cache cache(10, unlimited, center);
    cache.setValue(1, "a", 4);
    cache.setValue(2, "b", 4);
    cache.setValue(3, "c", 4); // 12 > 10: "a" goes
    EXPECT_EQ(cache.value("a"), std::nullopt);
    EXPECT_EQ(cache.count(), 2u);
    cache.setValue(4, "b", 0); // replacing gives back the old cost
    // "c" costs 4 and "b" now 0, so "d" brings the total to exactly 10, which is still allowed.
    cache.setValue(5, "d", 6);
    EXPECT_EQ(cache.count(), 3u);
    cache.setValue(6, "huge", 11); // alone beyond the limit: everything goes, itself last
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(LRUCacheTest, HugeCostsDoNotWrap) {
    Cache cache(unlimited, unlimited, center);
    cache.setValue(1, "a", unlimited);
    // Adding the two costs would overflow a signed 64-bit integer. The excess must still be
    // noticed, so "a" goes, while "b" alone exactly fills the limit.
    cache.setValue(2, "b", unlimited);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.value("b"), 2);
    // "b" already fills the limit, yet a negative cost evicts nothing.
    cache.setValue(3, "c", -5);
    EXPECT_EQ(cache.count(), 2u);
}

TEST_F(LRUCacheTest, MemoryWarningEmptiesOnlyTheObservingCaches) {
    Cache cache(unlimited, unlimited, center);
    Cache elsewhere(unlimited, unlimited, std::make_shared<NotificationCenter>());
    cache.setValue(1, "a");
    elsewhere.setValue(1, "a");
    center->post("SomethingElse");
    EXPECT_EQ(cache.count(), 1u);
    center->post(UIApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(elsewhere.count(), 1u);
    cache.setValue(2, "b");
    EXPECT_EQ(cache.value("b"), 2);
    cache.removeValue("b");
    cache.removeAllValues();
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(LRUCacheTest, AGoneCacheStopsObserving) {
    { Cache cache(unlimited, unlimited, center); }
    center->post(UIApplicationDidReceiveMemoryWarningNotification);
    // Warnings racing with a cache going away.
    std::thread poster([&] {
        for (int i = 0; i < 200; ++i) {
            center->post(UIApplicationDidReceiveMemoryWarningNotification);
        }
    });
    for (int i = 0; i < 200; ++i) {
        Cache cache(unlimited, unlimited, center);
        cache.setValue(i, "k");
    }
    poster.join();
}

TEST_F(LRUCacheTest, SafeFromManyThreads) {
    LRUCache<int, int> cache(unlimited, 50, center);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Keys run from 0 to 96, so 97 keys compete for 50 places and the threads
                // overwrite each other's entries.
                cache.setValue(i, (t * 1000 + i) % 97, 1);
                cache.value((i * 7) % 97);
                if (i % 100 == 0) {
                    center->post(UIApplicationDidReceiveMemoryWarningNotification);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_LE(cache.count(), 50u);
}

} // namespace
} // namespace tavelo
