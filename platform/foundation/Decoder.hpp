#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/JSONValue.hpp"

namespace tavelo {

class Decoder;
class KeyedDecodingContainer;
class UnkeyedDecodingContainer;
class SingleValueDecodingContainer;

// How a type is read from a Decoder. Specialise it with
//   static T decode(const Decoder&);
// and, where a read can be tried without throwing, also
//   static std::optional<T> probe(JSONValue);
// Types constructible from `const Decoder&` (and shared_ptr of them) need no specialisation.
template <typename T>
struct Decodable;

namespace detail {
[[noreturn]] void throwKeyNotFound(const CodingPathNode& container, std::string_view key);
[[noreturn]] void throwValueNotFound(const CodingPathNode& at, std::string_view type, std::string description);
[[noreturn]] void throwTypeMismatch(const CodingPathNode& at, std::string_view type, JSONValue found);
[[noreturn]] void throwNumberDoesNotFit(const CodingPathNode& at, std::string_view type, JSONValue found);
[[noreturn]] void throwDataCorrupted(const CodingPathNode& at, std::string description);

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
concept DecoderConstructible = std::is_constructible_v<T, const Decoder&> && !IsOptional<T>::value;

template <typename T>
concept Probeable = requires(JSONValue value) {
    { Decodable<T>::probe(value) } -> std::same_as<std::optional<T>>;
};
} // namespace detail

// Hands one value, with its coding path, to the type that decodes it (a model's `init(from:)`).
// A decoder and the containers it opens must not outlive the container they came from.
class Decoder {
public:
    // The top level of a document.
    explicit Decoder(JSONValue value) noexcept : value_(value) {}
    Decoder(JSONValue value, detail::CodingPathNode node) noexcept : value_(value), node_(node) {}

    JSONValue value() const noexcept { return value_; }
    CodingPath codingPath() const { return node_.path(); }

    KeyedDecodingContainer container() const;
    UnkeyedDecodingContainer unkeyedContainer() const;
    SingleValueDecodingContainer singleValueContainer() const noexcept;

    template <typename T>
    T decode() const {
        return Decodable<T>::decode(*this);
    }

    DecodingError dataCorruptedError(std::string description) const;

    const detail::CodingPathNode& node() const noexcept { return node_; }

private:
    JSONValue value_;
    detail::CodingPathNode node_;
};

class KeyedDecodingContainer {
public:
    KeyedDecodingContainer(JSONObject object, detail::CodingPathNode node) noexcept
        : object_(object), node_(node) {}

    JSONObject object() const noexcept { return object_; }
    CodingPath codingPath() const { return node_.path(); }

    // Keys in document order; a repeated key is listed once.
    std::vector<std::string_view> allKeys() const;
    bool contains(std::string_view key) const noexcept { return object_.contains(key); }
    // Whether the value under the key is null; keyNotFound when the key is missing.
    bool decodeNil(std::string_view key) const;

    // keyNotFound when missing; null is valueNotFound for every type but optionals.
    template <typename T>
    T decode(std::string_view key) const {
        return decode<T>(key, object_.findMember(key));
    }

    // None when the key is missing or null; a present value of the wrong form throws.
    template <typename T>
    std::optional<T> decodeIfPresent(std::string_view key) const {
        return decodeIfPresent<T>(object_.findMember(key));
    }

    // The members under several keys, found in one walk (none for a missing key), for decoders
    // that read many keys. The reads below take a found member in place of a key and give what
    // the reads by key give, errors included.
    template <std::size_t N>
    [[gnu::always_inline]] std::array<std::optional<JSONMember>, N> members(const std::string_view (&keys)[N]) const noexcept {
        return object_.findAllMembers(keys);
    }

    template <typename T>
    T decode(std::string_view key, const std::optional<JSONMember>& member) const {
        if (!member) detail::throwKeyNotFound(node_, key);
        return Decodable<T>::decode(childDecoder(*member));
    }

    template <typename T>
    std::optional<T> decodeIfPresent(const std::optional<JSONMember>& member) const {
        if (!member || member->value.isNull()) return std::nullopt;
        return Decodable<T>::decode(childDecoder(*member));
    }

    // None on any failure, the error dropped; types with a probe are tried without throwing.
    template <typename T>
    std::optional<T> tryDecode(std::string_view key) const {
        if constexpr (detail::Probeable<T>) {
            return Decodable<T>::probe(object_.find(key));
        } else {
            try {
                return decode<T>(key);
            } catch (const DecodingError&) {
                return std::nullopt;
            }
        }
    }

    KeyedDecodingContainer nestedContainer(std::string_view key) const;
    UnkeyedDecodingContainer nestedUnkeyedContainer(std::string_view key) const;
    UnkeyedDecodingContainer nestedUnkeyedContainer(std::string_view key, const std::optional<JSONMember>& member) const;
    // A decoder for the value under the key; a missing key gives a decoder of an absent value,
    // which fails as null does.
    Decoder superDecoder(std::string_view key) const;

    DecodingError dataCorruptedError(std::string_view key, std::string description) const;

private:
    Decoder childDecoder(const JSONMember& member) const noexcept {
        return Decoder(member.value, detail::CodingPathNode{&node_, member.key, 0, false});
    }

    JSONObject object_;
    detail::CodingPathNode node_;
};

class UnkeyedDecodingContainer {
public:
    UnkeyedDecodingContainer(JSONArray array, detail::CodingPathNode node) noexcept
        : array_(array), next_(array.begin()), end_(array.end()), count_(array.size()), node_(node) {}

    JSONArray array() const noexcept { return array_; }
    CodingPath codingPath() const { return node_.path(); }

    std::optional<std::size_t> count() const noexcept { return count_; }
    bool isAtEnd() const noexcept { return next_ == end_; }
    std::size_t currentIndex() const noexcept { return index_; }

    // Steps over a null and answers true; answers false (and stays) on anything else.
    bool decodeNil();

    // At the end: valueNotFound. A failed decode leaves the container where it was.
    template <typename T>
    T decode() {
        T value = Decodable<T>::decode(currentDecoder("Unkeyed container is at end."));
        advance();
        return value;
    }

    // None at the end, or (stepping over it) for a null.
    template <typename T>
    std::optional<T> decodeIfPresent() {
        if (isAtEnd()) return std::nullopt;
        if (decodeNil()) return std::nullopt;
        return decode<T>();
    }

    KeyedDecodingContainer nestedContainer();
    UnkeyedDecodingContainer nestedUnkeyedContainer();
    // A decoder for the current element, stepping past it.
    Decoder superDecoder();

private:
    Decoder currentDecoder(std::string_view atEndDescription) const;
    void advance() noexcept {
        ++next_;
        ++index_;
    }

    JSONArray array_;
    JSONArray::iterator next_;
    JSONArray::iterator end_;
    std::size_t count_;
    std::size_t index_ = 0;
    detail::CodingPathNode node_;
};

class SingleValueDecodingContainer {
public:
    explicit SingleValueDecodingContainer(Decoder decoder) noexcept : decoder_(decoder) {}

    CodingPath codingPath() const { return decoder_.codingPath(); }
    bool decodeNil() const noexcept { return !decoder_.value().isPresent() || decoder_.value().isNull(); }

    template <typename T>
    T decode() const {
        return Decodable<T>::decode(decoder_);
    }

    DecodingError dataCorruptedError(std::string description) const {
        return decoder_.dataCorruptedError(std::move(description));
    }

private:
    Decoder decoder_;
};

// Primitive values.

namespace detail {
template <typename T>
[[noreturn]] void throwForPrimitive(const Decoder& decoder, std::string_view type) {
    const JSONValue value = decoder.value();
    if (!value.isPresent() || value.isNull()) {
        throwValueNotFound(decoder.node(), type,
                           "Expected " + std::string(type) + " value but found null instead.");
    }
    throwTypeMismatch(decoder.node(), type, value);
}

template <typename T>
inline constexpr std::string_view integerName = std::is_signed_v<T> ? "Int" : "UInt";
} // namespace detail

template <>
struct Decodable<bool> {
    static std::optional<bool> probe(JSONValue value) noexcept { return value.boolValue(); }
    static bool decode(const Decoder& decoder) {
        if (auto b = probe(decoder.value())) return *b;
        detail::throwForPrimitive<bool>(decoder, "Bool");
    }
};

// Integers: an integer literal, or a double with an integral value, that fits the type.
template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Decodable<T> {
    static std::optional<T> probe(JSONValue value) noexcept { return value.integralValue<T>(); }
    static T decode(const Decoder& decoder) {
        if (auto i = probe(decoder.value())) return *i;
        if (decoder.value().isNumber()) {
            detail::throwNumberDoesNotFit(decoder.node(), detail::integerName<T>, decoder.value());
        }
        detail::throwForPrimitive<T>(decoder, detail::integerName<T>);
    }
};

// Floating point: any number (booleans are not numbers).
template <typename T>
    requires std::is_floating_point_v<T>
struct Decodable<T> {
    static std::optional<T> probe(JSONValue value) noexcept {
        const auto d = value.doubleValue();
        if (!d) return std::nullopt;
        if constexpr (!std::is_same_v<T, double>) {
            if (std::fabs(*d) > static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
        }
        return static_cast<T>(*d);
    }
    static T decode(const Decoder& decoder) {
        constexpr std::string_view name = std::is_same_v<T, double> ? "Double" : "Float";
        if (auto d = probe(decoder.value())) return *d;
        if (decoder.value().isNumber()) detail::throwNumberDoesNotFit(decoder.node(), name, decoder.value());
        detail::throwForPrimitive<T>(decoder, name);
    }
};

template <>
struct Decodable<std::string> {
    static std::optional<std::string> probe(JSONValue value) {
        if (auto s = value.stringValue()) return std::string(*s);
        return std::nullopt;
    }
    static std::string decode(const Decoder& decoder) {
        if (auto s = decoder.value().stringValue()) return std::string(*s);
        detail::throwForPrimitive<std::string>(decoder, "String");
    }
};

// A view into the document's own text: no copy, valid while the document lives.
template <>
struct Decodable<std::string_view> {
    static std::optional<std::string_view> probe(JSONValue value) noexcept { return value.stringValue(); }
    static std::string_view decode(const Decoder& decoder) {
        if (auto s = probe(decoder.value())) return *s;
        detail::throwForPrimitive<std::string_view>(decoder, "String");
    }
};

// The raw view itself, for decoders that inspect a value before choosing how to read it.
template <>
struct Decodable<JSONValue> {
    static JSONValue decode(const Decoder& decoder) noexcept { return decoder.value(); }
};

template <typename T>
struct Decodable<std::optional<T>> {
    static std::optional<T> decode(const Decoder& decoder) {
        if (!decoder.value().isPresent() || decoder.value().isNull()) return std::nullopt;
        return Decodable<T>::decode(decoder);
    }
};

template <typename T>
struct Decodable<std::vector<T>> {
    static std::vector<T> decode(const Decoder& decoder);
};

template <detail::DecoderConstructible T>
struct Decodable<T> {
    static T decode(const Decoder& decoder) { return T(decoder); }
};

template <detail::DecoderConstructible T>
struct Decodable<std::shared_ptr<T>> {
    static std::shared_ptr<T> decode(const Decoder& decoder) { return std::make_shared<T>(decoder); }
};

template <typename T>
std::vector<T> Decodable<std::vector<T>>::decode(const Decoder& decoder) {
    UnkeyedDecodingContainer container = decoder.unkeyedContainer();
    std::vector<T> result;
    result.reserve(*container.count());
    while (!container.isAtEnd()) result.push_back(container.decode<T>());
    return result;
}

} // namespace tavelo
