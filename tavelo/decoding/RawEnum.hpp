#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tavelo {

// The raw values of an enumeration of the document, in case order. Specialise with
//   using Raw = std::string_view;                          // or std::int64_t
//   static constexpr std::string_view name = "MaskMode";   // for error texts
//   static constexpr std::array<std::pair<MaskMode, Raw>, 7> cases{{...}};
// and, for an enumeration whose keyed decoding maps unknown raw values to one case,
//   static constexpr MaskMode fallback = ...;
template <typename E>
struct RawCases;

template <typename E>
concept RawEnumeration = std::is_enum_v<E> && requires {
    typename RawCases<E>::Raw;
    RawCases<E>::name;
    RawCases<E>::cases;
};

template <typename E>
concept RawEnumerationWithFallback = RawEnumeration<E> && requires {
    { RawCases<E>::fallback } -> std::convertible_to<E>;
};

namespace detail {
// Text of at most 8 bytes as one integer (zero-padded), so that a raw code is matched by integer
// compares instead of a string compare per case: most codes are two or three letters.
constexpr std::size_t kMaxPackedCode = 8;
constexpr std::uint64_t packedCode(std::string_view text) noexcept {
    std::uint64_t packed = 0;
    for (std::size_t k = 0; k < text.size(); ++k) packed |= std::uint64_t{static_cast<unsigned char>(text[k])} << (8 * k);
    return packed;
}
template <typename E>
inline constexpr bool kPackableCodes = [] {
    if constexpr (!std::is_same_v<typename RawCases<E>::Raw, std::string_view>) {
        return false;
    } else {
        for (const auto& entry : RawCases<E>::cases) {
            if (entry.second.size() > kMaxPackedCode) return false;
        }
        return true;
    }
}();
template <typename E>
inline constexpr auto kPackedCodes = [] {
    std::array<std::uint64_t, RawCases<E>::cases.size()> codes{};
    for (std::size_t k = 0; k < codes.size(); ++k) codes[k] = packedCode(RawCases<E>::cases[k].second);
    return codes;
}();
} // namespace detail

// The case whose raw value this is (exact match), or none.
template <RawEnumeration E>
constexpr std::optional<E> fromRaw(typename RawCases<E>::Raw rawValue) noexcept {
    if constexpr (detail::kPackableCodes<E>) {
        if (rawValue.size() > detail::kMaxPackedCode) return std::nullopt;
        std::uint64_t code = 0;
        if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
            std::memcpy(&code, rawValue.data(), rawValue.size());
        } else {
            code = detail::packedCode(rawValue);
        }
        // Codes pad with zero bytes: "a" and "a\0" pack alike, so the lengths are compared too.
        for (std::size_t k = 0; k < RawCases<E>::cases.size(); ++k) {
            if (detail::kPackedCodes<E>[k] == code && RawCases<E>::cases[k].second.size() == rawValue.size()) {
                return RawCases<E>::cases[k].first;
            }
        }
        return std::nullopt;
    } else {
        for (const auto& [value, candidate] : RawCases<E>::cases) {
            if (candidate == rawValue) return value;
        }
        return std::nullopt;
    }
}

template <RawEnumeration E>
constexpr typename RawCases<E>::Raw raw(E value) noexcept {
    for (const auto& [candidate, rawValue] : RawCases<E>::cases) {
        if (candidate == value) return rawValue;
    }
    return RawCases<E>::cases.front().second;
}

// Dictionary decoder: the case that the value under `key` names, read by the strict conversion of
// the raw type; none when the key is missing, the value of another type or naming no case.
template <RawEnumeration E>
std::optional<E> lenientCase(JSONValue value) {
    if (const auto rawValue = convertUntyped<typename RawCases<E>::Raw>(value)) return fromRaw<E>(*rawValue);
    return std::nullopt;
}

template <RawEnumeration E>
std::optional<E> lenientCase(JSONObject dictionary, std::string_view key) {
    return lenientCase<E>(dictionary.find(key));
}

namespace detail {
template <typename Raw>
std::string describeRaw(Raw rawValue) {
    if constexpr (std::is_same_v<Raw, std::string_view>) return "String value " + std::string(rawValue);
    else return "Int value " + std::to_string(rawValue);
}
} // namespace detail

// Keyed decoding: a value of the raw type (anything else is a type mismatch); a raw value that
// names no case is data corrupted, or the fallback case where the enumeration has one.
template <RawEnumeration E>
struct Decodable<E> {
    using Raw = typename RawCases<E>::Raw;

    static std::optional<E> probe(JSONValue value) noexcept {
        const auto rawValue = Decodable<Raw>::probe(value);
        if (!rawValue) return std::nullopt;
        if (auto found = fromRaw<E>(*rawValue)) return found;
        if constexpr (RawEnumerationWithFallback<E>) return RawCases<E>::fallback;
        else return std::nullopt;
    }

    static E decode(const Decoder& decoder) {
        const Raw rawValue = decoder.decode<Raw>();
        if (auto found = fromRaw<E>(rawValue)) return *found;
        if constexpr (RawEnumerationWithFallback<E>) {
            return RawCases<E>::fallback;
        } else {
            throw decoder.dataCorruptedError("Cannot initialize " + std::string(RawCases<E>::name) +
                                             " from invalid " + detail::describeRaw(rawValue));
        }
    }
};

template <RawEnumeration E>
struct Encodable<E> {
    static void encode(E value, Encoder& encoder) { Encodable<typename RawCases<E>::Raw>::encode(raw(value), encoder); }
};

} // namespace tavelo
