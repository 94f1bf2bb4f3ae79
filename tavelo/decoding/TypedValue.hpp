#pragma once

#include "platform/foundation/JSONValue.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tavelo {

// An array whose every element is an object, checked once when it is read; iteration hands out
// the objects without copying anything.
class JSONObjectArray {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = JSONObject;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JSONObject;

        iterator() noexcept = default;
        explicit iterator(JSONArray::iterator it) noexcept : it_(it) {}
        JSONObject operator*() const noexcept { return *(*it_).objectValue(); }
        iterator& operator++() noexcept {
            ++it_;
            return *this;
        }
        iterator operator++(int) noexcept {
            iterator old = *this;
            ++it_;
            return old;
        }
        bool operator==(const iterator& other) const noexcept { return it_ == other.it_; }

    private:
        JSONArray::iterator it_;
    };

    // None unless every element is an object.
    static std::optional<JSONObjectArray> from(JSONArray array) noexcept {
        for (JSONValue element : array) {
            if (!element.isObject()) return std::nullopt;
        }
        return JSONObjectArray(array);
    }

    JSONArray array() const noexcept { return array_; }
    std::size_t size() const noexcept { return array_.size(); }
    bool empty() const noexcept { return array_.empty(); }
    iterator begin() const noexcept { return iterator(array_.begin()); }
    iterator end() const noexcept { return iterator(array_.end()); }

private:
    explicit JSONObjectArray(JSONArray array) noexcept : array_(array) {}
    JSONArray array_;
};

// The strict conversions of an untyped value to a requested type: none when the value does not
// convert; nothing is coerced beyond the rules below.
template <typename T>
struct UntypedConversion;

// Text only.
template <>
struct UntypedConversion<std::string_view> {
    static std::optional<std::string_view> convert(JSONValue value) noexcept { return value.stringValue(); }
};

template <>
struct UntypedConversion<std::string> {
    static std::optional<std::string> convert(JSONValue value) {
        if (auto text = value.stringValue()) return std::string(*text);
        return std::nullopt;
    }
};

// Any number; true and false read as 1 and 0.
template <>
struct UntypedConversion<double> {
    static std::optional<double> convert(JSONValue value) noexcept {
        if (auto number = value.doubleValue()) return number;
        if (auto flag = value.boolValue()) return *flag ? 1.0 : 0.0;
        return std::nullopt;
    }
};

// A number with an integral value that fits the type (3.0 reads as 3, 2.5 fails); true and false
// read as 1 and 0.
template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct UntypedConversion<T> {
    static std::optional<T> convert(JSONValue value) noexcept {
        if (auto flag = value.boolValue()) return static_cast<T>(*flag ? 1 : 0);
        return value.integralValue<T>();
    }
};

// true and false; the numbers 0 and 1.
template <>
struct UntypedConversion<bool> {
    static std::optional<bool> convert(JSONValue value) noexcept {
        if (auto flag = value.boolValue()) return flag;
        if (auto number = value.doubleValue()) {
            if (*number == 0) return false;
            if (*number == 1) return true;
        }
        return std::nullopt;
    }
};

// A dictionary from text to untyped values.
template <>
struct UntypedConversion<JSONObject> {
    static std::optional<JSONObject> convert(JSONValue value) noexcept { return value.objectValue(); }
};

// An array of untyped values.
template <>
struct UntypedConversion<JSONArray> {
    static std::optional<JSONArray> convert(JSONValue value) noexcept { return value.arrayValue(); }
};

// An array of dictionaries.
template <>
struct UntypedConversion<JSONObjectArray> {
    static std::optional<JSONObjectArray> convert(JSONValue value) noexcept {
        if (auto array = value.arrayValue()) return JSONObjectArray::from(*array);
        return std::nullopt;
    }
};

// Any value at all, null included.
template <>
struct UntypedConversion<JSONValue> {
    static std::optional<JSONValue> convert(JSONValue value) noexcept {
        if (value.isPresent()) return value;
        return std::nullopt;
    }
};

// The first N elements of an array of numbers (each read by the double conversion), with the
// array's size; none when the value is not an array or any element is not a number.
template <std::size_t N>
struct NumberArrayPrefix {
    std::array<double, N> values{};
    std::size_t count = 0;
};

template <std::size_t N>
std::optional<NumberArrayPrefix<N>> numberArrayPrefix(JSONValue value) noexcept {
    const auto array = value.arrayValue();
    if (!array) return std::nullopt;
    NumberArrayPrefix<N> prefix;
    if (const auto count = array->readNumbers(prefix.values)) {
        prefix.count = *count;
        return prefix;
    }
    // Booleans among the numbers, or a value that reads as none.
    for (JSONValue element : *array) {
        const auto number = UntypedConversion<double>::convert(element);
        if (!number) return std::nullopt;
        if (prefix.count < N) prefix.values[prefix.count] = *number;
        ++prefix.count;
    }
    return prefix;
}

namespace detail {
template <typename T>
struct IsStdOptional : std::false_type {};
template <typename T>
struct IsStdOptional<std::optional<T>> : std::true_type {};
} // namespace detail

template <typename T>
concept UntypedConvertible = requires(JSONValue value) {
    { UntypedConversion<T>::convert(value) } -> std::same_as<std::optional<T>>;
};

template <UntypedConvertible T>
std::optional<T> convertUntyped(JSONValue value) noexcept(noexcept(UntypedConversion<T>::convert(value))) {
    return UntypedConversion<T>::convert(value);
}

template <typename T>
concept TypedReadable =
    UntypedConvertible<T> || (detail::IsStdOptional<T>::value && UntypedConvertible<typename T::value_type>);

// The typed lookup of the dictionary decoder. T is one of the convertible types, or an optional of
// one. A missing key, or a value that does not convert, throws with the caller's `site`; for an
// optional T a missing key yields none and only a present value of the wrong type throws.
//
// A null under a key read as optional counts as absent: the keyed decoder treats null that way
// too, so both decoders agree on documents that write null for "not set".
//
// This form reads a value already looked up (absent when the key is missing).
template <TypedReadable T>
T typedValue(JSONValue value, InitializableSite site) {
    if constexpr (detail::IsStdOptional<T>::value) {
        if (!value.isPresent() || value.isNull()) return std::nullopt;
        if (auto converted = UntypedConversion<typename T::value_type>::convert(value)) return converted;
    } else {
        if (auto converted = UntypedConversion<T>::convert(value)) return std::move(*converted);
    }
    site.fail();
}

template <TypedReadable T>
T typedValue(JSONObject dictionary, std::string_view key, InitializableSite site) {
    return typedValue<T>(dictionary.find(key), site);
}

// A lenient read: none when the key is missing or its value does not convert; never throws.
template <UntypedConvertible T>
std::optional<T> lenientValue(JSONObject dictionary, std::string_view key) {
    return UntypedConversion<T>::convert(dictionary.find(key));
}

} // namespace tavelo
