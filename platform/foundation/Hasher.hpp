#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace tavelo {

// Feeds values one after another into one hash, as the platform's hasher does: order matters,
// and doubles hash by value (negative zero like zero).
class Hasher {
public:
    Hasher& combine(double value) noexcept {
        if (value == 0) value = 0; // -0 becomes +0
        return mix(std::bit_cast<std::uint64_t>(value));
    }
    Hasher& combine(float value) noexcept { return combine(static_cast<double>(value)); }

    template <typename T>
        requires std::is_integral_v<T> || std::is_enum_v<T>
    Hasher& combine(T value) noexcept {
        if constexpr (std::is_enum_v<T>) return mix(static_cast<std::uint64_t>(static_cast<std::underlying_type_t<T>>(value)));
        else return mix(static_cast<std::uint64_t>(value));
    }

    // Any other type through its std::hash.
    template <typename T>
        requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T>)
    Hasher& combine(const T& value) noexcept(noexcept(std::hash<T>{}(value))) {
        return mix(static_cast<std::uint64_t>(std::hash<T>{}(value)));
    }

    // A hash computed elsewhere, fed in as it is.
    Hasher& combineHash(std::size_t hash) noexcept { return mix(static_cast<std::uint64_t>(hash)); }

    std::size_t finalize() const noexcept {
        // The finaliser of splitmix64 spreads every input bit over the result.
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<std::size_t>(z ^ (z >> 31));
    }

private:
    Hasher& mix(std::uint64_t value) noexcept {
        state_ ^= value + 0x9E3779B97F4A7C15ULL + (state_ << 6) + (state_ >> 2);
        return *this;
    }

    std::uint64_t state_ = 0x84222325CBF29CE4ULL;
};

} // namespace tavelo
