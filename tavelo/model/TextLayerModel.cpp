/*
 * Reads and writes the text of a layer, held in the nested object "t", and leaves all other layer
 * keys to LayerModel. Both constructors read the text first and the base last, so a fault in "t"
 * is reported before one in the base keys.
 */
#include "tavelo/model/TextLayerModel.hpp"

namespace tavelo {

TextLayerModel::TextLayerModel(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    const KeyedDecodingContainer textData = container.nestedContainer("t");
    text = decodeKeyframes<TextDocument>(textData, "d");
    auto decoded = textData.decode<std::vector<std::shared_ptr<TextAnimator>>>("a");
    // The list is decoded as pointers to mutable animators and converted here to the pointers to
    // const that the layer keeps.
    animators.assign(decoded.begin(), decoded.end());
    decodeBase(decoder);
}

TextLayerModel::TextLayerModel(JSONObject dictionary) {
    constexpr std::string_view file = "TextLayerModel";
    const auto textData = typedValue<JSONObject>(dictionary, "t", {file, 24});
    text = requiredKeyframes<TextDocument>(textData, "d", {file, 25});
    const auto list = typedValue<JSONObjectArray>(textData, "a", {file, 27});
    animators.reserve(list.size());
    for (const JSONObject animator : list) animators.push_back(std::make_shared<const TextAnimator>(animator));
    decodeBase(dictionary);
}

void TextLayerModel::encode(Encoder& encoder) const {
    LayerModel::encode(encoder);
    // Asks the same encoder for its container again, so that "t" joins the keys the base class has
    // just written.
    KeyedEncodingContainer container = encoder.container();
    KeyedEncodingContainer textData = container.nestedContainer("t");
    // text must not be null here; both constructors guarantee it by requiring "d".
    textData.encode("d", *text);
    UnkeyedEncodingContainer list = textData.nestedUnkeyedContainer("a");
    for (const auto& animator : animators) list.encode(*animator);
}

} // namespace tavelo
