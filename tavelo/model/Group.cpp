/*
 * Reads a nested list of shape items from either decoder, writes it back under "it", or wraps a
 * list made in code.
 */
#include "tavelo/model/Group.hpp"

#include "tavelo/decoding/DecodeFamily.hpp"

namespace tavelo {

Group::Group(const Decoder& decoder) {
    items = decodeFamily<ShapeType>(decoder.container(), "it");
    decodeBase(decoder);
}

Group::Group(std::string groupName, ShapeItemList groupItems) : items(std::move(groupItems)) {
    name = std::move(groupName);
    type = ShapeType::group;
}

Group::Group(JSONObject dictionary) {
    // The bound names follow the order of the keys. The last three go straight to decodeBase,
    // which saves it a second search.
    const auto [it, nm, ty, hd] = dictionary.findAll({"it", "nm", "ty", "hd"});
    items = listFromDictionaries(typedValue<JSONObjectArray>(it, {"Group", 22}));
    decodeBase(nm, ty, hd);
}

void Group::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("it", items);
}

} // namespace tavelo
