/*
 * Reads a JSON array as a list of doubles, with probe doing the work and make turning its empty
 * result into an exception.
 */
#include "tavelo/decoding/AnyInitializable.hpp"

#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/decoding/TypedValue.hpp"

namespace tavelo {

std::optional<std::vector<double>> AnyInitializer<std::vector<double>>::probe(JSONValue value) {
    const auto array = value.arrayValue();
    if (!array) return std::nullopt;
    std::vector<double> numbers;
    numbers.reserve(array->size());
    for (JSONValue element : *array) {
        const auto number = convertUntyped<double>(element);
        // One unreadable element rejects the whole list, whereas an empty array gives an empty
        // list. Booleans convert, so [2.5, true] reads as 2.5 and 1.
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

std::vector<double> AnyInitializer<std::vector<double>>::make(JSONValue value) {
    std::optional<std::vector<double>> numbers = probe(value);
    if (!numbers) InitializableSite{"DictionaryInitializable", 68}.fail();
    return std::move(*numbers);
}

} // namespace tavelo
