/*
 * Builds effect parameters of the class that their "ty" number selects. The keyed decoder gets a
 * maker function from memberClass, while the dictionary decoder goes through fromDictionary, so a
 * new kind needs a case in both switches. Subclass constructors read "v" themselves and leave the
 * shared type and name to decodeBase.
 */
#include "tavelo/model/EffectValue.hpp"

namespace tavelo {

EffectValue::EffectValue(const Decoder& decoder) { decodeBase(decoder); }

EffectValue::EffectValue(JSONObject dictionary) { decodeBase(dictionary); }

void EffectValue::decodeBase(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    type = container.decode<EffectValueType>("ty");
    name = container.decode<std::string>("nm");
}

void EffectValue::decodeBase(JSONObject dictionary) {
    const auto rawType = lenientValue<std::int64_t>(dictionary, "ty");
    // A missing "ty" and a number without a case both end as unknown: 2 gives color, 7 gives
    // unknown.
    type = rawType ? fromRaw<EffectValueType>(*rawType).value_or(EffectValueType::unknown) : EffectValueType::unknown;
    name = lenientValue<std::string>(dictionary, "nm").value_or("Effect");
}

void EffectValue::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("ty", type);
    container.encode("nm", name);
}

Vector1DEffectValue::Vector1DEffectValue(const Decoder& decoder) {
    // Only "v" is forgiven here; decodeBase can still throw for the type or the name.
    value = tryDecodeKeyframes<TaveloVector1D>(decoder.container(), "v");
    decodeBase(decoder);
}

Vector1DEffectValue::Vector1DEffectValue(JSONObject dictionary) {
    // This is the read that can fail the constructor, as decodeBase falls back to defaults for
    // dictionaries.
    value = requiredKeyframes<TaveloVector1D>(dictionary, "v", {"Vector1DEffectValue", 17});
    decodeBase(dictionary);
}

void Vector1DEffectValue::encode(Encoder& encoder) const {
    EffectValue::encode(encoder);
    // Passes the pointer itself rather than the group, because the keyed constructor can leave it
    // null.
    encoder.container().encode("v", value);
}

ColorEffectValue::ColorEffectValue(const Decoder& decoder) {
    value = tryDecodeKeyframes<TaveloColor>(decoder.container(), "v");
    decodeBase(decoder);
}

ColorEffectValue::ColorEffectValue(JSONObject dictionary) {
    value = requiredKeyframes<TaveloColor>(dictionary, "v", {"ColorEffectValue", 17});
    decodeBase(dictionary);
}

void ColorEffectValue::encode(Encoder& encoder) const {
    EffectValue::encode(encoder);
    encoder.container().encode("v", value);
}

namespace {
template <typename Value>
std::shared_ptr<const EffectValue> make(const Decoder& decoder) {
    return std::make_shared<const Value>(decoder);
}
} // namespace

// Returns the maker rather than an object, so the class is settled before its constructor runs.
// The unknown case leaves the switch and gets the plain base class.
MemberClass<const EffectValue> ClassFamily<EffectValueType>::memberClass(EffectValueType member) {
    switch (member) {
    case EffectValueType::slider:
    case EffectValueType::angle: return make<Vector1DEffectValue>;
    case EffectValueType::color: return make<ColorEffectValue>;
    case EffectValueType::unknown: break;
    }
    return make<EffectValue>;
}

std::shared_ptr<const EffectValue> EffectValue::fromDictionary(JSONObject dictionary) {
    const auto rawType = lenientValue<std::int64_t>(dictionary, "ty");
    // Without a readable integer the parameter is kept as a plain value of unknown type, not
    // dropped.
    if (!rawType) return std::make_shared<const EffectValue>(dictionary);
    const auto type = fromRaw<EffectValueType>(*rawType);
    // An integer without a case, such as 7, gives null, whereas 9999 is the unknown case and gives
    // a plain value.
    if (!type) return nullptr;
    switch (*type) {
    case EffectValueType::slider:
    case EffectValueType::angle: return std::make_shared<const Vector1DEffectValue>(dictionary);
    case EffectValueType::color: return std::make_shared<const ColorEffectValue>(dictionary);
    case EffectValueType::unknown: break;
    }
    return std::make_shared<const EffectValue>(dictionary);
}

EffectValueList EffectValue::listFromDictionaries(const JSONObjectArray& dictionaries) {
    EffectValueList values;
    values.reserve(dictionaries.size());
    for (JSONObject dictionary : dictionaries) {
        // Skipping nulls can make the result shorter than the input, so positions in the two lists
        // need not match.
        if (auto value = fromDictionary(dictionary)) values.push_back(std::move(value));
    }
    return values;
}

} // namespace tavelo
