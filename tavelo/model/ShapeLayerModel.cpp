/*
 * Decodes and writes a layer together with its shape items, reading "shapes" before the base layer
 * keys on both routes, so an error in the items surfaces before one in the base.
 */
#include "tavelo/model/ShapeLayerModel.hpp"

#include "tavelo/decoding/DecodeFamily.hpp"

namespace tavelo {

ShapeLayerModel::ShapeLayerModel(const Decoder& decoder) {
    items = decodeFamily<ShapeType>(decoder.container(), "shapes");
    decodeBase(decoder);
}

ShapeLayerModel::ShapeLayerModel(JSONObject dictionary) {
    items = ShapeItem::listFromDictionaries(
        typedValue<JSONObjectArray>(dictionary, "shapes", {"ShapeLayerModel", 22}));
    decodeBase(dictionary);
}

void ShapeLayerModel::encode(Encoder& encoder) const {
    LayerModel::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    UnkeyedEncodingContainer list = container.nestedUnkeyedContainer("shapes");
    // Encodes through the base reference; the virtual encode writes each subclass's keys.
    for (const auto& item : items) list.encode(*item);
}

} // namespace tavelo
