/*
 * Reads and writes font descriptions and the list that holds them. FontList builds its fonts
 * through the Font constructors, and an error in one font of a dictionary list leaves the FontList
 * constructor, so no partial list results.
 */
#include "tavelo/model/Font.hpp"

#include "tavelo/decoding/TypedValue.hpp"

namespace tavelo {

Font::Font(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    name = container.decode<std::string>("fName");
    familyName = container.decode<std::string>("fFamily");
    style = container.decode<std::string>("fStyle");
    ascent = container.decode<CGFloat>("ascent");
}

Font::Font(JSONObject dictionary) {
    constexpr std::string_view file = "Font";
    name = typedValue<std::string>(dictionary, "fName", {file, 15});
    familyName = typedValue<std::string>(dictionary, "fFamily", {file, 16});
    style = typedValue<std::string>(dictionary, "fStyle", {file, 17});
    ascent = typedValue<double>(dictionary, "ascent", {file, 18});
}

void Font::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("fName", name);
    container.encode("fFamily", familyName);
    container.encode("fStyle", style);
    container.encode("ascent", ascent);
}

FontList::FontList(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    // Decodes into pointers to non-const Font, a different vector type from the member's. The
    // range assign below therefore converts pointer by pointer, without copying the fonts
    // themselves.
    auto decoded = container.decode<std::vector<std::shared_ptr<Font>>>("list");
    fonts.assign(decoded.begin(), decoded.end());
}

FontList::FontList(JSONObject dictionary) {
    const auto list = typedValue<JSONObjectArray>(dictionary, "list", {"Font", 47});
    fonts.reserve(list.size());
    // Nothing is caught here: a single font without "ascent", for example, fails the whole list.
    for (const JSONObject font : list) fonts.push_back(std::make_shared<const Font>(font));
}

void FontList::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    // The list is opened before the loop, so "list" is requested even when there are no fonts.
    UnkeyedEncodingContainer list = container.nestedUnkeyedContainer("list");
    for (const auto& font : fonts) list.encode(*font);
}

} // namespace tavelo
