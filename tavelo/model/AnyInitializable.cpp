/*
 * Turns an untyped JSON array into doubles, all or nothing: one element that does not convert
 * fails the whole list, while an empty array gives an empty list.
 */
#include "tavelo/model/AnyInitializable.hpp"

#include "tavelo/model/InitializableError.hpp"
#include "tavelo/model/TypedValue.hpp"

namespace tavelo {

std::vector<double> AnyInitializer<std::vector<double>>::make(JSONValue value) {
    constexpr InitializableSite notNumbers{"DictionaryInitializable", 68};
    const auto array = value.arrayValue();
    // The dereferences below rely on `fail` not returning.
    if (!array) notNumbers.fail();
    std::vector<double> numbers;
    numbers.reserve(array->size());
    for (JSONValue element : *array) {
        const auto number = convertUntyped<double>(element);
        if (!number) notNumbers.fail();
        numbers.push_back(*number);
    }
    return numbers;
}

} // namespace tavelo
