/*
 * Reads a trim item from either of two sources, a Decoder or a JSONObject, under the same keys,
 * and writes it back through an Encoder.
 */
#include "tavelo/model/Trim.hpp"

namespace tavelo {

Trim::Trim(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    start = decodeKeyframes<TaveloVector1D>(container, "s");
    end = decodeKeyframes<TaveloVector1D>(container, "e");
    offset = decodeKeyframes<TaveloVector1D>(container, "o");
    // A missing "m" gives individually here; the dictionary constructor reaches the same default
    // by leaving the member's initial value untouched.
    trimType = container.decodeIfPresent<TrimType>("m").value_or(TrimType::individually);
    decodeBase(decoder);
}

Trim::Trim(JSONObject dictionary) {
    constexpr std::string_view file = "Trim";
    start = requiredKeyframes<TaveloVector1D>(dictionary, "s", {file, 31});
    end = requiredKeyframes<TaveloVector1D>(dictionary, "e", {file, 33});
    offset = requiredKeyframes<TaveloVector1D>(dictionary, "o", {file, 35});
    if (dictionary.contains("m")) {
        // A present null is not an integer either.
        const auto found = fromRaw<TrimType>(typedValue<std::int64_t>(dictionary, "m", {file, 37}));
        // An integer that is no case's raw value ends in fail(): 1 and 2 are accepted, 3 is not.
        if (!found) InitializableSite{file, 39}.fail();
        trimType = *found;
    }
    decodeBase(dictionary);
}

void Trim::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("s", *start);
    container.encode("e", *end);
    container.encode("o", *offset);
    container.encode("m", trimType);
}

} // namespace tavelo
