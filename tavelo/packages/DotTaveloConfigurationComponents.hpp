/*
 * Represents a choice of configuration parts as a bit mask with the usual set algebra, usable in
 * constant expressions. The queries and the operations that return a new set leave the object as
 * it was, while the others change rawValue in place. They work on the whole 64-bit value, so bits
 * beyond the named options are carried along and compared too.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

namespace tavelo {

// Which parts of a package animation's configuration a view or layer applies: a set of options
// kept as bits of rawValue.
struct DotTaveloConfigurationComponents {
    std::int64_t rawValue = 0;

    static const DotTaveloConfigurationComponents imageProvider;
    static const DotTaveloConfigurationComponents loopMode;
    static const DotTaveloConfigurationComponents animationSpeed;
    static const DotTaveloConfigurationComponents all;
    static const DotTaveloConfigurationComponents none;

    constexpr DotTaveloConfigurationComponents() noexcept = default;
    constexpr explicit DotTaveloConfigurationComponents(std::int64_t raw) noexcept : rawValue(raw) {}
    // The union of the elements.
    constexpr DotTaveloConfigurationComponents(std::initializer_list<DotTaveloConfigurationComponents> elements) noexcept {
        // Starts from rawValue's initial 0, so an empty list gives the empty set and repeated
        // elements change nothing.
        for (const DotTaveloConfigurationComponents element : elements) rawValue |= element.rawValue;
    }

    constexpr DotTaveloConfigurationComponents unionWith(DotTaveloConfigurationComponents other) const noexcept {
        return DotTaveloConfigurationComponents(rawValue | other.rawValue);
    }
    constexpr DotTaveloConfigurationComponents intersection(DotTaveloConfigurationComponents other) const noexcept {
        return DotTaveloConfigurationComponents(rawValue & other.rawValue);
    }
    constexpr DotTaveloConfigurationComponents symmetricDifference(DotTaveloConfigurationComponents other) const noexcept {
        return DotTaveloConfigurationComponents(rawValue ^ other.rawValue);
    }
    constexpr DotTaveloConfigurationComponents subtracting(DotTaveloConfigurationComponents other) const noexcept {
        // Bits of other that are not set here have no effect: 3 minus 6 is 3 & ~6 = 1.
        return DotTaveloConfigurationComponents(rawValue & ~other.rawValue);
    }

    constexpr void formUnion(DotTaveloConfigurationComponents other) noexcept { rawValue |= other.rawValue; }
    constexpr void formIntersection(DotTaveloConfigurationComponents other) noexcept { rawValue &= other.rawValue; }
    constexpr void formSymmetricDifference(DotTaveloConfigurationComponents other) noexcept {
        rawValue ^= other.rawValue;
    }
    constexpr void subtract(DotTaveloConfigurationComponents other) noexcept { rawValue &= ~other.rawValue; }

    // Whether it was new, and the member now in the set.
    constexpr std::pair<bool, DotTaveloConfigurationComponents> insert(DotTaveloConfigurationComponents member) noexcept {
        // Asked before the union, after which it would hold in every case. A member of several
        // bits is new when even one is missing: with 1 in the set, inserting 3 gives true and
        // leaves 3, while inserting none gives false.
        const bool inserted = !contains(member);
        formUnion(member);
        return {inserted, member};
    }
    // The part of the member that was in the set, or none.
    constexpr std::optional<DotTaveloConfigurationComponents> remove(DotTaveloConfigurationComponents member) noexcept {
        // Taken before the bits are cleared, or nothing would be left to return. Removing 6 from 3
        // returns 2 and leaves 1.
        const DotTaveloConfigurationComponents removed = intersection(member);
        subtract(member);
        if (removed.isEmpty()) return std::nullopt;
        return removed;
    }
    // Inserts the member; gives the part of it that was already in the set, or none.
    constexpr std::optional<DotTaveloConfigurationComponents> update(DotTaveloConfigurationComponents member) noexcept {
        // Updating 3 with 6 returns 2, the shared bit, and leaves 7.
        const DotTaveloConfigurationComponents previous = intersection(member);
        formUnion(member);
        if (previous.isEmpty()) return std::nullopt;
        return previous;
    }

    constexpr bool contains(DotTaveloConfigurationComponents member) const noexcept {
        // All bits of the member must be set, not just one: 5 contains 4 but not 6. The empty set
        // is contained in every set.
        return (rawValue & member.rawValue) == member.rawValue;
    }
    constexpr bool isSubset(DotTaveloConfigurationComponents other) const noexcept {
        return (rawValue & ~other.rawValue) == 0;
    }
    constexpr bool isSuperset(DotTaveloConfigurationComponents other) const noexcept { return other.isSubset(*this); }
    constexpr bool isDisjoint(DotTaveloConfigurationComponents other) const noexcept {
        return (rawValue & other.rawValue) == 0;
    }
    constexpr bool isEmpty() const noexcept { return rawValue == 0; }

    friend constexpr bool operator==(DotTaveloConfigurationComponents, DotTaveloConfigurationComponents) = default;
};

// The constants are defined here because the type is still incomplete inside its own body. The raw
// constructor is explicit, so {1} cannot become a list of one element and sets the bits directly.
inline constexpr DotTaveloConfigurationComponents DotTaveloConfigurationComponents::imageProvider{1};
inline constexpr DotTaveloConfigurationComponents DotTaveloConfigurationComponents::loopMode{2};
inline constexpr DotTaveloConfigurationComponents DotTaveloConfigurationComponents::animationSpeed{4};
// The three options together, 1 | 2 | 4; a further option would need a bit of its own and a place
// in this value.
inline constexpr DotTaveloConfigurationComponents DotTaveloConfigurationComponents::all{7};
inline constexpr DotTaveloConfigurationComponents DotTaveloConfigurationComponents::none{0};

} // namespace tavelo
