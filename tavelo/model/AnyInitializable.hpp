#pragma once

#include "platform/foundation/JSONValue.hpp"

#include <concepts>
#include <vector>

namespace tavelo {

// How the dictionary decoder builds a leaf value from one untyped value (`init(value:)`):
//   static T make(JSONValue);   // throws InitializableError
// Types with a constructor from JSONValue need no specialisation; platform types get one next to
// their conversion.
template <typename T>
struct AnyInitializer;

template <typename T>
    requires std::constructible_from<T, JSONValue>
struct AnyInitializer<T> {
    static T make(JSONValue value) { return T(value); }
};

// A list of doubles: only an array of numbers.
template <>
struct AnyInitializer<std::vector<double>> {
    static std::vector<double> make(JSONValue value);
};

template <typename T>
concept AnyInitializable = requires(JSONValue value) {
    { AnyInitializer<T>::make(value) } -> std::same_as<T>;
};

} // namespace tavelo
