/*
 * Checks the default animation cache, which drops the least recently used entry when full, and the
 * process-wide slot that hands out the cache in use. Tests compare pointers rather than contents,
 * since the sample documents are all alike. Tests that replace the slot's cache put one back at
 * the end, because later tests in the same process would see the change. The last test lets four
 * threads replace, read and fill the slot's cache at once.
 */
#include "platform/foundation/NotificationCenter.hpp"
#include "tavelo/api/DefaultAnimationCache.hpp"
#include "tavelo/api/TaveloAnimationCache.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tavelo {
namespace {

// Decodes the same minimal document on each call, so that callers can tell the results apart by
// address.
std::shared_ptr<const TaveloAnimation> animation() {
    const std::string text = R"({"v":"5.7","ip":0,"op":1,"fr":1,"w":1,"h":1,"layers":[]})";
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                 DecodingStrategy::dictionaryBased);
}

TEST(DefaultAnimationCache, StartsAtOneHundredAndKeepsTheMostRecent) {
    DefaultAnimationCache cache;
    EXPECT_EQ(cache.cacheSize(), 100);
    std::vector<std::shared_ptr<const TaveloAnimation>> stored;
    // Keys run from "0" to "100", one more than the limit of 100, so storing the last one pushes
    // out "0", the oldest.
    for (int i = 0; i < 101; ++i) {
        stored.push_back(animation());
        cache.setAnimation(stored.back(), std::to_string(i));
    }
    EXPECT_EQ(cache.animation("0"), nullptr);
    EXPECT_EQ(cache.animation("1"), stored[1]);
    EXPECT_EQ(cache.animation("100"), stored[100]);
}

TEST(DefaultAnimationCache, SizeOneKeepsOnlyTheLastStoredOrRead) {
    DefaultAnimationCache cache;
    const auto a = animation();
    const auto b = animation();
    cache.setAnimation(a, "a");
    cache.setAnimation(b, "b");
    EXPECT_EQ(cache.animation("a"), a); // now the most recently used
    // Shrinking to one entry keeps the most recently used: the read above put "a" ahead of "b",
    // though "b" was stored later.
    cache.setCacheSize(1);
    EXPECT_EQ(cache.cacheSize(), 1);
    EXPECT_EQ(cache.animation("b"), nullptr);
    EXPECT_EQ(cache.animation("a"), a);
    cache.setAnimation(b, "b");
    EXPECT_EQ(cache.animation("a"), nullptr);
    EXPECT_EQ(cache.animation("b"), b);
}

TEST(DefaultAnimationCache, ClearAndMemoryWarningEmptyIt) {
    DefaultAnimationCache cache;
    cache.setAnimation(animation(), "a");
    cache.clearCache();
    EXPECT_EQ(cache.animation("a"), nullptr);
    cache.setAnimation(animation(), "a");
    NotificationCenter::defaultCenter()->post(UIApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache.animation("a"), nullptr);
}

TEST(TaveloAnimationCache, SlotStartsWithTheSharedCacheAndCanBeEmptied) {
    EXPECT_EQ(TaveloAnimationCache::shared(), DefaultAnimationCache::sharedCache());
    EXPECT_EQ(DefaultAnimationCache::sharedCache(), DefaultAnimationCache::sharedCache());
    const auto own = std::make_shared<DefaultAnimationCache>();
    TaveloAnimationCache::setShared(own);
    EXPECT_EQ(TaveloAnimationCache::shared(), own);
    TaveloAnimationCache::setShared(nullptr);
    EXPECT_EQ(TaveloAnimationCache::shared(), nullptr);
    TaveloAnimationCache::setShared(DefaultAnimationCache::sharedCache());
}

TEST(TaveloAnimationCache, SlotAndCacheAreSafeFromManyThreads) {
    // The sanitizer build catches a slot whose value is released twice or read while replaced.
    const auto saved = TaveloAnimationCache::shared();
    const auto stored = animation();
    // The slot gets a cache that already holds "k" before the threads start, as the first readers
    // count a missing "k" as a miss.
    auto first = std::make_shared<DefaultAnimationCache>();
    first->setAnimation(stored, "k");
    TaveloAnimationCache::setShared(first);
    std::atomic<int> misses{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &stored, &misses] {
            for (int i = 0; i < 1000; ++i) {
                // About a third of the steps swap in a new cache, shifted by thread: thread 0
                // swaps at i = 0, 3, 6 and thread 1 at i = 2, 5, 8.
                if ((i + t) % 3 == 0) {
                    auto cache = std::make_shared<DefaultAnimationCache>();
                    cache->setAnimation(stored, "k");
                    TaveloAnimationCache::setShared(cache);
                } else if (auto cache = TaveloAnimationCache::shared()) {
                    // i % 7 gives the keys "k0" to "k6", so together with "k" a cache holds at
                    // most eight entries.
                    std::string key = "k";
                    key += static_cast<char>('0' + i % 7);
                    cache->setAnimation(stored, key);
                    if (!cache->animation("k")) ++misses;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    TaveloAnimationCache::setShared(saved);
    // Every cache put in the slot held "k", and nothing evicts it below 100 entries.
    EXPECT_EQ(misses.load(), 0);
}

} // namespace
} // namespace tavelo
