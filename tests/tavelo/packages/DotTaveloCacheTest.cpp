/*
 * Exercises a cache of packages that evicts the least recently used entry, and a small set type
 * built on bits. The cache tests go through storing, lookup, resizing and clearing in a fixed
 * order, because lookups change which entry is evicted next. The set test checks each operation by
 * its resulting bits and then runs the mutating ones in sequence on one value, so each step there
 * depends on the one before.
 */
#include "tavelo/packages/DotTaveloCache.hpp"

#include "PackageFixture.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "tavelo/packages/DotTaveloConfigurationComponents.hpp"
#include "tavelo/packages/DotTaveloFile.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

class DotTaveloCacheTest : public test::PackageSandbox {
protected:
    // The contents are the same on each call, so two packages can be told apart only as objects.
    DotTaveloFileRef package() {
        return DotTaveloFile::make(test::makeZip({{"manifest.json", R"({"animations":[]})"}}), "p.tavelo");
    }
};

TEST_F(DotTaveloCacheTest, KeepsTheMostRecentlyUsedWithinItsSize) {
    DotTaveloCache cache;
    EXPECT_EQ(cache.cacheSize(), 100);
    const DotTaveloFileRef a = package(), b = package(), c = package();
    cache.setFile(a, "a");
    cache.setFile(b, "b");
    cache.setFile(c, "c");
    EXPECT_EQ(cache.file("a"), a); // a is now the most recently used
    // Shrinking evicts at once. Without the lookup above, 'c' would be the survivor, having been
    // stored last.
    cache.setCacheSize(1);
    EXPECT_EQ(cache.cacheSize(), 1);
    EXPECT_EQ(cache.file("a"), a);
    EXPECT_EQ(cache.file("b"), nullptr);
    EXPECT_EQ(cache.file("c"), nullptr);
    cache.setFile(b, "a"); // replaces
    EXPECT_EQ(cache.file("a"), b);
    cache.setCacheSize(-5); // a negative size keeps nothing
    EXPECT_EQ(cache.cacheSize(), 0);
    EXPECT_EQ(cache.file("a"), nullptr);
    // With a size of 0 a store is accepted without an error but keeps nothing.
    cache.setFile(a, "a");
    EXPECT_EQ(cache.file("a"), nullptr);
}

TEST_F(DotTaveloCacheTest, ClearAndMemoryWarningEmptyIt) {
    DotTaveloCache cache;
    cache.setFile(package(), "a");
    cache.setFile(package(), "b");
    cache.clearCache();
    EXPECT_EQ(cache.file("a"), nullptr);
    EXPECT_EQ(cache.file("b"), nullptr);
    cache.setFile(package(), "a");
    // The entry must be gone on the very next line, so the cache has to react during the post.
    NotificationCenter::defaultCenter()->post(UIApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache.file("a"), nullptr);
    EXPECT_EQ(DotTaveloCache::sharedCache(), DotTaveloCache::sharedCache());
    EXPECT_EQ(DotTaveloCache::sharedCache()->cacheSize(), 100);
}

TEST(DotTaveloConfigurationComponents, IsASetOfBits) {
    using C = DotTaveloConfigurationComponents;
    EXPECT_EQ(C::all, (C{C::imageProvider, C::loopMode, C::animationSpeed}));
    EXPECT_EQ(C::all.rawValue, 7);
    EXPECT_EQ(C::none.rawValue, 0);
    EXPECT_EQ(C(2), C::loopMode);
    EXPECT_TRUE(C::none.isEmpty());
    // The bits are 1 for `imageProvider`, 2 for `loopMode` and 4 for `animationSpeed`, so this is
    // 1 | 2 = 3; below, 7 ^ 2 = 5 and 7 without 4 = 3.
    EXPECT_EQ(C::imageProvider.unionWith(C::loopMode).rawValue, 3);
    EXPECT_EQ(C::all.intersection(C::loopMode), C::loopMode);
    EXPECT_EQ(C::all.symmetricDifference(C::loopMode).rawValue, 5);
    EXPECT_EQ(C::all.subtracting(C::animationSpeed).rawValue, 3);
    EXPECT_TRUE(C::loopMode.isSubset(C::all));
    EXPECT_FALSE(C::all.isSubset(C::loopMode));
    EXPECT_TRUE(C::all.isSuperset(C::loopMode));
    EXPECT_TRUE(C::loopMode.isDisjoint(C::imageProvider));
    EXPECT_FALSE(C::all.isDisjoint(C::imageProvider));
    EXPECT_TRUE(C::all.contains(C::animationSpeed));
    EXPECT_FALSE(C::loopMode.contains(C::all));

    C set = C::none;
    EXPECT_EQ(set.insert(C::loopMode), std::make_pair(true, C::loopMode));
    EXPECT_EQ(set.insert(C::loopMode), std::make_pair(false, C::loopMode));
    // `update` returns the member that was already there, or nothing if it was new.
    EXPECT_EQ(set.update(C::loopMode), C::loopMode);
    EXPECT_EQ(set.update(C::imageProvider), std::nullopt);
    EXPECT_EQ(set.rawValue, 3);
    EXPECT_EQ(set.remove(C::animationSpeed), std::nullopt);
    // Only the bits really removed come back: the set holds 3, so removing 7 returns 3.
    EXPECT_EQ(set.remove(C::all), (C{C::imageProvider, C::loopMode}));
    EXPECT_TRUE(set.isEmpty());
    // The value runs from 0 to 7, then 6 without bit 1, then 6 ^ 7 = 1.
    set.formUnion(C::all);
    set.subtract(C::imageProvider);
    set.formSymmetricDifference(C::all);
    EXPECT_EQ(set, C::imageProvider);
    set.formIntersection(C::loopMode);
    EXPECT_EQ(set, C::none);
}

} // namespace
} // namespace tavelo
