#pragma once

#include "platform/foundation/JSONValue.hpp"

#include <concepts>

namespace tavelo {

// A model the dictionary decoder builds from a JSON object (`init(dictionary:)`); the constructor
// throws InitializableError.
template <typename T>
concept DictionaryInitializable = std::constructible_from<T, JSONObject>;

} // namespace tavelo
