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

namespace {

template <typename Value>
const Value* effectValue(const EffectValueList& values, std::string_view name) {
    for (const auto& value : values) {
        // Values of another class are skipped even when their name matches.
        if (!value || value->name != name) continue;
        if (const auto* typed = dynamic_cast<const Value*>(value.get())) return typed;
    }
    return nullptr;
}

template <typename F>
KeyframeGroupPtr<TaveloVector1D> mapped(const KeyframeGroupPtr<TaveloVector1D>& group, F convert) {
    if (!group) return nullptr;
    return std::make_shared<const KeyframeGroup<TaveloVector1D>>(
        group->map([&](const TaveloVector1D& v) { return TaveloVector1D(convert(v.value)); }));
}

} // namespace

KeyframeGroupPtr<TaveloVector1D> DropShadowEffect::scalar(std::string_view name) const {
    const auto* value = effectValue<Vector1DEffectValue>(effects, name);
    return value ? value->value : nullptr;
}

KeyframeGroupPtr<TaveloVector1D> DropShadowEffect::shadowOpacity() const {
    return mapped(scalar("Opacity"), [](double v) { return v / 255 * 100; });
}

KeyframeGroupPtr<TaveloVector1D> DropShadowEffect::shadowRadius() const {
    return mapped(scalar("Softness"), [](double v) { return v / 5; });
}

KeyframeGroupPtr<TaveloColor> DropShadowEffect::shadowColor() const {
    const auto* value = effectValue<ColorEffectValue>(effects, "Shadow Color");
    return value ? value->value : nullptr;
}

KeyframeGroupPtr<TaveloVector1D> DropShadowEffect::shadowAngle() const {
    return mapped(scalar("Direction"), [](double v) { return v - 90; });
}

KeyframeGroupPtr<TaveloVector1D> DropShadowEffect::shadowDistance() const { return scalar("Distance"); }

} // namespace tavelo
