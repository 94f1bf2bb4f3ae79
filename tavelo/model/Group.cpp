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
    items = listFromDictionaries(typedValue<JSONObjectArray>(dictionary, "it", {"Group", 22}));
    decodeBase(dictionary);
}

void Group::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("it", items);
}

} // namespace tavelo
