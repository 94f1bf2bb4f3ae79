#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/DecodingError.hpp"

namespace tavelo {

class Encoder;
class KeyedEncodingContainer;
class UnkeyedEncodingContainer;

// How a type is written to an Encoder. Specialise it with
//   static void encode(const T&, Encoder&);
// Types with a member `void encode(Encoder&) const` (a model's `encode(to:)`) need none.
template <typename T>
struct Encodable;

// A value that JSON cannot hold (a non-finite number), or a top level that wrote nothing.
class EncodingError : public std::runtime_error {
public:
    EncodingError(std::string description, CodingPath codingPath);

    const std::string& debugDescription() const noexcept { return description_; }
    const CodingPath& codingPath() const noexcept { return codingPath_; }

private:
    std::string description_;
    CodingPath codingPath_;
};

namespace detail {
struct EncodedNode;
} // namespace detail

// One value slot being written. Asking the same encoder for its keyed container twice gives the
// same object again, so a subclass and its base class write into one object.
class Encoder {
public:
    Encoder(detail::EncodedNode& node, detail::CodingPathNode path) noexcept : node_(&node), path_(path) {}

    KeyedEncodingContainer container();
    UnkeyedEncodingContainer unkeyedContainer();

    template <typename T>
    void encode(const T& value) {
        Encodable<T>::encode(value, *this);
    }

    void encodeNil();
    void encodeBool(bool value);
    void encodeInt64(std::int64_t value);
    void encodeUInt64(std::uint64_t value);
    void encodeDouble(double value); // throws EncodingError when not finite
    void encodeString(std::string_view value);

    CodingPath codingPath() const { return path_.path(); }

private:
    detail::EncodedNode* node_;
    detail::CodingPathNode path_;
};

// Keys stay in the order first written; writing a key again replaces its value in place.
class KeyedEncodingContainer {
public:
    KeyedEncodingContainer(detail::EncodedNode& node, detail::CodingPathNode path) noexcept
        : node_(&node), path_(path) {}

    template <typename T>
    void encode(std::string_view key, const T& value) {
        Encoder encoder = superEncoder(key);
        Encodable<T>::encode(value, encoder);
    }

    // Writes nothing for an absent value (encodeNil writes an explicit null).
    template <typename T>
    void encodeIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) encode(key, *value);
    }

    void encodeNil(std::string_view key);
    KeyedEncodingContainer nestedContainer(std::string_view key);
    UnkeyedEncodingContainer nestedUnkeyedContainer(std::string_view key);
    Encoder superEncoder(std::string_view key);

    CodingPath codingPath() const { return path_.path(); }

private:
    detail::EncodedNode* node_;
    detail::CodingPathNode path_;
};

class UnkeyedEncodingContainer {
public:
    UnkeyedEncodingContainer(detail::EncodedNode& node, detail::CodingPathNode path) noexcept
        : node_(&node), path_(path) {}

    template <typename T>
    void encode(const T& value) {
        Encoder encoder = superEncoder();
        Encodable<T>::encode(value, encoder);
    }

    void encodeNil();
    KeyedEncodingContainer nestedContainer();
    UnkeyedEncodingContainer nestedUnkeyedContainer();
    Encoder superEncoder();

    std::size_t count() const noexcept;
    CodingPath codingPath() const { return path_.path(); }

private:
    detail::EncodedNode* node_;
    detail::CodingPathNode path_;
};

// Writes a value as compact JSON text: integers as integers, doubles in their shortest form that
// reads back to the same double.
class JSONEncoder {
public:
    template <typename T>
    static std::string encode(const T& value) {
        Document document;
        Encoder encoder = document.encoder();
        Encodable<T>::encode(value, encoder);
        return document.text();
    }

private:
    class Document {
    public:
        Document();
        ~Document();
        Encoder encoder() noexcept;
        std::string text() const;

    private:
        std::unique_ptr<detail::EncodedNode> root_;
    };
};

// Primitive values.

template <>
struct Encodable<bool> {
    static void encode(bool value, Encoder& encoder) { encoder.encodeBool(value); }
};

template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Encodable<T> {
    static void encode(T value, Encoder& encoder) {
        if constexpr (std::is_signed_v<T>) encoder.encodeInt64(value);
        else encoder.encodeUInt64(value);
    }
};

template <typename T>
    requires std::is_floating_point_v<T>
struct Encodable<T> {
    static void encode(T value, Encoder& encoder) { encoder.encodeDouble(static_cast<double>(value)); }
};

template <>
struct Encodable<std::string> {
    static void encode(const std::string& value, Encoder& encoder) { encoder.encodeString(value); }
};

template <>
struct Encodable<std::string_view> {
    static void encode(std::string_view value, Encoder& encoder) { encoder.encodeString(value); }
};

template <std::size_t N>
struct Encodable<char[N]> {
    static void encode(const char (&value)[N], Encoder& encoder) { encoder.encodeString(value); }
};

// An absent optional is an explicit null here; encodeIfPresent leaves the key out instead.
template <typename T>
struct Encodable<std::optional<T>> {
    static void encode(const std::optional<T>& value, Encoder& encoder) {
        if (value) Encodable<T>::encode(*value, encoder);
        else encoder.encodeNil();
    }
};

template <typename T>
struct Encodable<std::vector<T>> {
    static void encode(const std::vector<T>& values, Encoder& encoder) {
        UnkeyedEncodingContainer container = encoder.unkeyedContainer();
        for (const T& value : values) container.encode(value);
    }
};

template <typename T>
    requires requires(const T& value, Encoder& encoder) { value.encode(encoder); }
struct Encodable<T> {
    static void encode(const T& value, Encoder& encoder) { value.encode(encoder); }
};

template <typename T>
struct Encodable<std::shared_ptr<T>> {
    static void encode(const std::shared_ptr<T>& value, Encoder& encoder) {
        if (value) Encodable<std::remove_const_t<T>>::encode(*value, encoder);
        else encoder.encodeNil();
    }
};

} // namespace tavelo
