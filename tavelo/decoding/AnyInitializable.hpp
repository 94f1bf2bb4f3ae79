#pragma once

#include "platform/foundation/JSONValue.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include <concepts>
#include <optional>
#include <utility>
#include <vector>

namespace tavelo {

// How the dictionary decoder builds a leaf value from one untyped value (`init(value:)`):
//   static T make(JSONValue);                       // throws InitializableError
//   static std::optional<T> probe(JSONValue);       // optional: the same read, without throwing
// Types with `static std::optional<T> fromValue(JSONValue, InitializableSite* failure)` get both;
// types with only a constructor from JSONValue get `make`. Platform types are specialised next to
// their conversion.
template <typename T>
struct AnyInitializer;

template <typename T>
concept ValueReadable = requires(JSONValue value, InitializableSite* failure) {
    { T::fromValue(value, failure) } -> std::same_as<std::optional<T>>;
};

template <typename T>
    requires(std::constructible_from<T, JSONValue> && !ValueReadable<T>)
struct AnyInitializer<T> {
    static T make(JSONValue value) { return T(value); }
};

template <ValueReadable T>
struct AnyInitializer<T> {
    static T make(JSONValue value) {
        InitializableSite failure{};
        std::optional<T> result = T::fromValue(value, &failure);
        if (!result) failure.fail();
        return std::move(*result);
    }
    static std::optional<T> probe(JSONValue value) { return T::fromValue(value, nullptr); }
};

// A list of doubles: only an array of numbers.
template <>
struct AnyInitializer<std::vector<double>> {
    static std::vector<double> make(JSONValue value);
    static std::optional<std::vector<double>> probe(JSONValue value);
};

template <typename T>
concept AnyInitializable = requires(JSONValue value) {
    { AnyInitializer<T>::make(value) } -> std::same_as<T>;
};

// A lenient read of a leaf value: none when it does not read. Only types without a probe pay
// for an exception on failure.
template <AnyInitializable T>
std::optional<T> probeValue(JSONValue value) {
    if constexpr (requires { { AnyInitializer<T>::probe(value) } -> std::same_as<std::optional<T>>; }) {
        return AnyInitializer<T>::probe(value);
    } else {
        try {
            return AnyInitializer<T>::make(value);
        } catch (const InitializableError&) {
            return std::nullopt;
        }
    }
}

} // namespace tavelo
