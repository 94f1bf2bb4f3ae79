/*
 * Decodes and writes layer effects and picks their class: type 25 becomes a DropShadowEffect,
 * other types a plain LayerEffect. The keyed decoder picks through memberClass, the dictionary
 * decoder through listFromDictionaries, and both then run the same LayerEffect constructors, which
 * the drop shadow inherits.
 */
#include "tavelo/model/LayerEffect.hpp"

#include "tavelo/decoding/DecodeFamily.hpp"

namespace tavelo {

LayerEffect::LayerEffect(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    name = container.decodeIfPresent<std::string>("nm").value_or("Effect");
    type = container.decode<LayerEffectType>("ty");
    effects = decodeFamilyIfPresent<EffectValueType>(container, "ef").value_or(EffectValueList{});
}

LayerEffect::LayerEffect(JSONObject dictionary) {
    name = lenientValue<std::string>(dictionary, "nm").value_or("Layer");
    // An integer with no case, such as 7, becomes unknown; only a missing or unusable "ty" fails
    // the effect.
    type = fromRaw<LayerEffectType>(typedValue<std::int64_t>(dictionary, "ty", {"LayerEffect", 48}))
               .value_or(LayerEffectType::unknown);
    if (const auto values = lenientValue<JSONObjectArray>(dictionary, "ef")) {
        effects = EffectValue::listFromDictionaries(*values);
    }
}

void LayerEffect::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("nm", name);
    container.encode("ty", type);
    container.encode("ef", effects);
}

LayerEffectList LayerEffect::listFromDictionaries(const JSONObjectArray& dictionaries) {
    LayerEffectList list;
    list.reserve(dictionaries.size());
    for (JSONObject dictionary : dictionaries) {
        // The lenient read gives an empty optional for a missing "ty". That never equals 25, so
        // the entry goes to the plain constructor, whose strict read reports the error.
        if (lenientValue<std::int64_t>(dictionary, "ty") == raw(LayerEffectType::dropShadow)) {
            list.push_back(std::make_shared<const DropShadowEffect>(dictionary));
        } else {
            list.push_back(std::make_shared<const LayerEffect>(dictionary));
        }
    }
    return list;
}

namespace {
template <typename Effect>
std::shared_ptr<const LayerEffect> make(const Decoder& decoder) {
    return std::make_shared<const Effect>(decoder);
}
} // namespace

MemberClass<const LayerEffect> ClassFamily<LayerEffectType>::memberClass(LayerEffectType member) {
    return member == LayerEffectType::dropShadow ? make<DropShadowEffect> : make<LayerEffect>;
}

} // namespace tavelo
