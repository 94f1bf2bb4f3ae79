/*
 * Reads one character's metrics and outline shapes and writes them back. Both constructors require
 * the five metric keys but accept a glyph without "data", whose shapes then stay empty.
 */
#include "tavelo/model/Glyph.hpp"

#include "tavelo/decoding/DecodeFamily.hpp"
#include "tavelo/decoding/TypedValue.hpp"

namespace tavelo {

Glyph::Glyph(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    character = container.decode<std::string>("ch");
    fontSize = container.decode<CGFloat>("size");
    fontFamily = container.decode<std::string>("fFamily");
    fontStyle = container.decode<std::string>("style");
    width = container.decode<CGFloat>("w");
    // Tested before nestedContainer is called, so a "data" that is absent, null or a number ends
    // the read with no shapes instead of an error.
    if (!container.object().find("data").isObject()) return;
    const KeyedDecodingContainer data = container.nestedContainer("data");
    // The key check separates an absent "shapes", which is accepted, from one that is present but
    // not a list, which fails.
    if (data.contains("shapes")) shapes = decodeFamily<ShapeType>(data, "shapes");
}

Glyph::Glyph(JSONObject dictionary) {
    constexpr std::string_view file = "Glyph";
    character = typedValue<std::string>(dictionary, "ch", {file, 32});
    fontSize = typedValue<double>(dictionary, "size", {file, 33});
    fontFamily = typedValue<std::string>(dictionary, "fFamily", {file, 34});
    fontStyle = typedValue<std::string>(dictionary, "style", {file, 35});
    width = typedValue<double>(dictionary, "w", {file, 36});
    if (const auto data = dictionary.find("data").objectValue()) {
        // Differs from the keyed constructor: a "shapes" that is not a list of objects is passed
        // over here.
        if (const auto items = lenientValue<JSONObjectArray>(*data, "shapes")) shapes = ShapeItem::listFromDictionaries(*items);
    }
}

void Glyph::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("ch", character);
    container.encode("size", fontSize);
    container.encode("fFamily", fontFamily);
    container.encode("style", fontStyle);
    container.encode("w", width);
    KeyedEncodingContainer data = container.nestedContainer("data");
    UnkeyedEncodingContainer list = data.nestedUnkeyedContainer("shapes");
    for (const auto& item : shapes) list.encode(*item);
}

} // namespace tavelo
