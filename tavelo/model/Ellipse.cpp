/*
 * Reads an ellipse from either decoder and writes it back after the shared shape keys. Position
 * and size must be readable in a dictionary, while a missing direction becomes clockwise.
 */
#include "tavelo/model/Ellipse.hpp"

namespace tavelo {

Ellipse::Ellipse(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    direction = container.decodeIfPresent<PathDirection>("d").value_or(PathDirection::clockwise);
    position = decodeKeyframes<TaveloVector3D>(container, "p");
    size = decodeKeyframes<TaveloVector3D>(container, "s");
    decodeBase(decoder);
}

Ellipse::Ellipse(JSONObject dictionary) {
    // One lookup also fetches the base class's keys. Names bind by position, so both lists must
    // keep the same order.
    const auto [d, p, s, nm, ty, hd] = dictionary.findAll({"d", "p", "s", "nm", "ty", "hd"});
    direction = lenientCase<PathDirection>(d).value_or(PathDirection::clockwise);
    position = requiredKeyframes<TaveloVector3D>(p, {"Ellipse", 39});
    size = requiredKeyframes<TaveloVector3D>(s, {"Ellipse", 41});
    decodeBase(nm, ty, hd);
}

void Ellipse::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("d", direction);
    container.encode("p", *position);
    container.encode("s", *size);
}

} // namespace tavelo
