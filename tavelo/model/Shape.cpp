/*
 * Reads a free path and its optional direction, and writes them after the shared shape item keys.
 */
#include "tavelo/model/Shape.hpp"

namespace tavelo {

Shape::Shape(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    path = decodeKeyframes<BezierPath>(container, "ks");
    direction = container.decodeIfPresent<PathDirection>("d");
    decodeBase(decoder);
}

Shape::Shape(JSONObject dictionary) {
    // The names on the left bind by position, so they must stay in the order of the key list.
    const auto [ks, d, nm, ty, hd] = dictionary.findAll({"ks", "d", "nm", "ty", "hd"});
    path = requiredKeyframes<BezierPath>(ks, {"Shape", 23});
    direction = lenientCase<PathDirection>(d);
    // Passes on the values already found, so the base needs no second lookup.
    decodeBase(nm, ty, hd);
}

void Shape::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("ks", *path);
    // Leaves "d" out when there is no direction, so its absence survives a round trip.
    container.encodeIfPresent("d", direction);
}

} // namespace tavelo
