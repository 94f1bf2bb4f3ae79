/*
 * Reads layer styles from a keyed decoder or a JSON dictionary and writes them back under the same
 * keys. For dictionary lists, the class of each entry is chosen here from its "ty"; for the
 * decoder route, memberClass hands out a factory for a member. A drop shadow reads its own five
 * keyframe groups before the base keys, but writes the base keys first.
 */
#include "tavelo/model/LayerStyle.hpp"

namespace tavelo {

LayerStyle::LayerStyle(const Decoder& decoder) { decodeBase(decoder); }

// Calls the base read directly, with no keys of its own; subclasses instead start from the
// protected default constructor and call decodeBase themselves.
LayerStyle::LayerStyle(JSONObject dictionary) { decodeBase(dictionary); }

void LayerStyle::decodeBase(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    name = container.decodeIfPresent<std::string>("nm").value_or("Style");
    type = container.decode<LayerStyleType>("ty");
}

void LayerStyle::decodeBase(JSONObject dictionary) {
    // An absent name becomes "Layer" here but "Style" on the decoder route, so one nameless entry
    // is named differently by the two.
    name = lenientValue<std::string>(dictionary, "nm").value_or("Layer");
    // An integer without a case, say 7, becomes unknown. Only the case is stored, so the 7 itself
    // is not kept.
    type = fromRaw<LayerStyleType>(typedValue<std::int64_t>(dictionary, "ty", {"LayerStyle", 46}))
               .value_or(LayerStyleType::unknown);
}

void LayerStyle::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("nm", name);
    container.encode("ty", type);
}

LayerStyleList LayerStyle::listFromDictionaries(const JSONObjectArray& dictionaries) {
    LayerStyleList list;
    list.reserve(dictionaries.size());
    for (JSONObject dictionary : dictionaries) {
        // The comparison is with an optional: an empty result never equals 1, so such an entry
        // goes to the plain style, whose own read of "ty" then settles it.
        if (lenientValue<std::int64_t>(dictionary, "ty") == raw(LayerStyleType::dropShadow)) {
            list.push_back(std::make_shared<const DropShadowStyle>(dictionary));
        } else {
            list.push_back(std::make_shared<const LayerStyle>(dictionary));
        }
    }
    return list;
}

DropShadowStyle::DropShadowStyle(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    opacity = decodeKeyframes<TaveloVector1D>(container, "o");
    color = decodeKeyframes<TaveloColor>(container, "c");
    angle = decodeKeyframes<TaveloVector1D>(container, "a");
    size = decodeKeyframes<TaveloVector1D>(container, "s");
    distance = decodeKeyframes<TaveloVector1D>(container, "d");
    decodeBase(decoder);
}

DropShadowStyle::DropShadowStyle(JSONObject dictionary) {
    constexpr std::string_view file = "DropShadowStyle";
    opacity = requiredKeyframes<TaveloVector1D>(dictionary, "o", {file, 21});
    color = requiredKeyframes<TaveloColor>(dictionary, "c", {file, 23});
    angle = requiredKeyframes<TaveloVector1D>(dictionary, "a", {file, 25});
    size = requiredKeyframes<TaveloVector1D>(dictionary, "s", {file, 27});
    distance = requiredKeyframes<TaveloVector1D>(dictionary, "d", {file, 29});
    // Runs last, so a bad keyframe group is reported ahead of a bad "ty".
    decodeBase(dictionary);
}

void DropShadowStyle::encode(Encoder& encoder) const {
    LayerStyle::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    // All five groups must be set by now, as each pointer is dereferenced.
    container.encode("o", *opacity);
    container.encode("c", *color);
    container.encode("a", *angle);
    container.encode("s", *size);
    container.encode("d", *distance);
}

namespace {
// Wraps a constructor in a function whose signature is the same for each style class, which lets
// memberClass return either one.
template <typename Style>
std::shared_ptr<const LayerStyle> make(const Decoder& decoder) {
    return std::make_shared<const Style>(decoder);
}
} // namespace

MemberClass<const LayerStyle> ClassFamily<LayerStyleType>::memberClass(LayerStyleType member) {
    return member == LayerStyleType::dropShadow ? make<DropShadowStyle> : make<LayerStyle>;
}

} // namespace tavelo
