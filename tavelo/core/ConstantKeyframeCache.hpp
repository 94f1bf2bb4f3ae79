#pragma once

#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace tavelo {

// Values whose constant groups a document may share: a few doubles, equal when their bits are.
template <typename T>
concept ShareableConstant = std::is_same_v<T, TaveloVector1D> || std::is_same_v<T, TaveloVector3D> ||
                            std::is_same_v<T, TaveloColor>;

// While a document decodes, its constant properties of one type and value share one group, and
// its keyframes with equal tangents share one tangent block (eases repeat from keyframe to keyframe).
// Exported documents repeat a few constants on every layer and shape (opacity 100, scale 100,
// rotation 0, an anchor at the origin), and a group never changes once built, so sharing saves an
// allocation and a group's bytes per repeat without anything else seeing a difference. Values are
// compared bit for bit, so 0 and -0 stay apart.
//
// The cache is a small table on the stack with one group per slot, the newest kept when two
// values meet in a slot: the few values that repeat stay, and a decode allocates nothing for it.
// A cache is the calling thread's current one from its construction to its destruction (the one
// before it is current again after); decoding with no current cache shares only the defaults of
// absent properties, which each thread keeps for all its documents.
class ConstantKeyframeCache {
public:
    ConstantKeyframeCache() noexcept;
    ~ConstantKeyframeCache();
    ConstantKeyframeCache(const ConstantKeyframeCache&) = delete;
    ConstantKeyframeCache& operator=(const ConstantKeyframeCache&) = delete;

    // The current cache's group equal to `group` when `group` is a constant without an expression,
    // or the thread's default equal to it (`group` is kept for the next one otherwise); any other
    // group is allocated as it is.
    template <typename T>
    static std::shared_ptr<const KeyframeGroup<T>> shared(KeyframeGroup<T>&& group) {
        if constexpr (ShareableConstant<T>) {
            ConstantKeyframeCache* cache = current();
            if (cache && isPlainConstant(group)) {
                const Bits bits = bitsOf(group.keyframes().front().value);
                const std::size_t slot = slotOf(typeTag<T>(), bits);
                if (const Entry* entry = cache->entries_.find(slot); holds<T>(entry, bits)) return groupOf<T>(*entry);
                Entry& entry = cache->entries_[slot];
                if (const Entry* kept = defaults().find(slot); holds<T>(kept, bits)) entry = *kept;
                else fill<T>(entry, bits, std::make_shared<const KeyframeGroup<T>>(std::move(group)));
                return groupOf<T>(entry);
            }
        }
        return std::make_shared<const KeyframeGroup<T>>(std::move(group));
    }

    // The constant group that stands in for an absent property: the current cache's equal one,
    // or else the thread's. Defaults are a few values fixed in code, so each thread keeps one
    // group per default for every document it decodes.
    template <typename T>
    static std::shared_ptr<const KeyframeGroup<T>> sharedDefault(T value) {
        if constexpr (ShareableConstant<T>) {
            const Bits bits = bitsOf(value);
            const std::size_t slot = slotOf(typeTag<T>(), bits);
            ConstantKeyframeCache* cache = current();
            if (const Entry* entry = cache ? cache->entries_.find(slot) : nullptr; holds<T>(entry, bits)) {
                return groupOf<T>(*entry);
            }
            Entry& kept = defaults()[slot];
            if (!holds<T>(&kept, bits)) fill<T>(kept, bits, std::make_shared<const KeyframeGroup<T>>(std::move(value)));
            return groupOf<T>(kept);
        } else {
            return shared(KeyframeGroup<T>(std::move(value)));
        }
    }

private:
    // Hands out the tangent blocks of the keyframes built while the cache is current.
    friend std::shared_ptr<const KeyframeTangents> keptTangents(const KeyframeTangents& tangents);

    using Bits = std::array<std::uint64_t, 4>;
    struct Entry {
        Bits bits{};
        std::uint8_t type = 0;
        std::shared_ptr<const void> group;
    };
    // Enough for the repeated constants and eases of a document; powers of two.
    static constexpr std::size_t kEntries = 64;
    static constexpr std::size_t kTangentEntries = 32;

    static ConstantKeyframeCache* current() noexcept;

    // Slots built when first used, so that setting up a cache costs nothing and taking it down
    // costs only what its document put in it.
    template <typename E, std::size_t N>
    class Slots {
        static_assert(N <= 64);

    public:
        Slots() noexcept = default;
        Slots(const Slots&) = delete;
        Slots& operator=(const Slots&) = delete;
        ~Slots() {
            for (std::uint64_t left = used_; left != 0; left &= left - 1) at(static_cast<std::size_t>(std::countr_zero(left)))->~E();
        }

        // Slot i, or null while it is unused.
        E* find(std::size_t i) noexcept { return (used_ >> i & 1) != 0 ? at(i) : nullptr; }
        // Slot i, built empty when unused.
        E& operator[](std::size_t i) {
            if ((used_ >> i & 1) == 0) {
                new (storage_ + i * sizeof(E)) E();
                used_ |= std::uint64_t{1} << i;
            }
            return *at(i);
        }

    private:
        E* at(std::size_t i) noexcept { return std::launder(reinterpret_cast<E*>(storage_ + i * sizeof(E))); }

        alignas(E) std::byte storage_[N * sizeof(E)];
        std::uint64_t used_ = 0;
    };
    using Table = Slots<Entry, kEntries>;
    static Table& defaults() noexcept;

    template <typename T>
    static bool holds(const Entry* entry, const Bits& bits) noexcept {
        return entry && entry->group && entry->type == typeTag<T>() && entry->bits == bits;
    }
    template <typename T>
    static void fill(Entry& entry, const Bits& bits, std::shared_ptr<const KeyframeGroup<T>> group) noexcept {
        entry.group = std::move(group);
        entry.type = typeTag<T>();
        entry.bits = bits;
    }
    template <typename T>
    static std::shared_ptr<const KeyframeGroup<T>> groupOf(const Entry& entry) noexcept {
        return std::static_pointer_cast<const KeyframeGroup<T>>(entry.group);
    }

    template <typename T>
    static bool isPlainConstant(const KeyframeGroup<T>& group) noexcept {
        const auto keyframes = group.keyframes();
        return keyframes.size() == 1 && keyframes.front().time == 0 && keyframes.front().isHold &&
               !keyframes.front().hasTangents() && !group.unsupportedAfterEffectsExpression();
    }

    template <typename T>
    static constexpr std::uint8_t typeTag() noexcept {
        if constexpr (std::is_same_v<T, TaveloVector1D>) return 1;
        if constexpr (std::is_same_v<T, TaveloVector3D>) return 2;
        return 3;
    }

    template <typename T>
    static Bits bitsOf(const T& value) noexcept {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0 && sizeof(T) <= sizeof(Bits));
        const auto words = std::bit_cast<std::array<std::uint64_t, sizeof(T) / 8>>(value);
        Bits bits{};
        for (std::size_t i = 0; i < words.size(); ++i) bits[i] = words[i];
        return bits;
    }

    // One step of the tables' hash: the word mixed in, the high bits the slot.
    static constexpr std::uint64_t mixed(std::uint64_t hash, std::uint64_t word) noexcept {
        return (hash ^ word) * 0x9E3779B97F4A7C15ULL;
    }

    static std::size_t slotOf(std::uint8_t type, const Bits& bits) noexcept {
        std::uint64_t hash = type;
        for (const std::uint64_t word : bits) hash = mixed(hash, word);
        return static_cast<std::size_t>(hash >> 58) & (kEntries - 1);
    }

    Table entries_;
    Slots<std::shared_ptr<const KeyframeTangents>, kTangentEntries> tangents_;
    ConstantKeyframeCache* previous_;
};

} // namespace tavelo
