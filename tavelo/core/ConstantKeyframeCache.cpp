#include "tavelo/core/ConstantKeyframeCache.hpp"

#include <cstring>

namespace tavelo {

namespace {

thread_local ConstantKeyframeCache* currentCache = nullptr;

// The tangents' numbers in order, for comparing and hashing bit for bit (the block's padding is
// left out).
std::array<double, 10> numbersOf(const KeyframeTangents& t) noexcept {
    return {t.inTangent.x,         t.inTangent.y,         t.outTangent.x,        t.outTangent.y,
            t.spatialInTangent.x,  t.spatialInTangent.y,  t.spatialInTangent.z,  t.spatialOutTangent.x,
            t.spatialOutTangent.y, t.spatialOutTangent.z};
}

bool sameBits(const KeyframeTangents& a, const KeyframeTangents& b) noexcept {
    const auto left = numbersOf(a);
    const auto right = numbersOf(b);
    return a.present == b.present && std::memcmp(left.data(), right.data(), sizeof left) == 0;
}

} // namespace

ConstantKeyframeCache::ConstantKeyframeCache() noexcept : previous_(currentCache) { currentCache = this; }

ConstantKeyframeCache::~ConstantKeyframeCache() { currentCache = previous_; }

ConstantKeyframeCache* ConstantKeyframeCache::current() noexcept { return currentCache; }

ConstantKeyframeCache::Table& ConstantKeyframeCache::defaults() noexcept {
    thread_local Table table;
    return table;
}

std::shared_ptr<const KeyframeTangents> keptTangents(const KeyframeTangents& tangents) {
    ConstantKeyframeCache* cache = ConstantKeyframeCache::current();
    if (!cache) return std::make_shared<const KeyframeTangents>(tangents);
    // Hashed by the numbers alone: blocks that differ only in which tangents they have meet in a
    // slot, and the comparison keeps them apart.
    std::uint64_t hash = 0;
    for (const double number : numbersOf(tangents)) hash = ConstantKeyframeCache::mixed(hash, std::bit_cast<std::uint64_t>(number));
    std::shared_ptr<const KeyframeTangents>& slot = cache->tangents_[(hash >> 59) & (ConstantKeyframeCache::kTangentEntries - 1)];
    if (!slot || !sameBits(*slot, tangents)) slot = std::make_shared<const KeyframeTangents>(tangents);
    return slot;
}

} // namespace tavelo
