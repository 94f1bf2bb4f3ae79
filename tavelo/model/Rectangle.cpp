/*
 * Reads a rectangle from a keyed decoder or a JSON dictionary and writes it back after the shared
 * shape item keys. Position, size and corner radius must be present, even for square corners; only
 * the direction has a default.
 */
#include "tavelo/model/Rectangle.hpp"

namespace tavelo {

Rectangle::Rectangle(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    direction = container.decodeIfPresent<PathDirection>("d").value_or(PathDirection::clockwise);
    position = decodeKeyframes<TaveloVector3D>(container, "p");
    size = decodeKeyframes<TaveloVector3D>(container, "s");
    cornerRadius = decodeKeyframes<TaveloVector1D>(container, "r");
    decodeBase(decoder);
}

Rectangle::Rectangle(JSONObject dictionary) {
    // Without "d" the direction is clockwise, and as the field cannot tell a default from a read
    // value, encode then writes 1 for it.
    direction = lenientCase<PathDirection>(dictionary, "d").value_or(PathDirection::clockwise);
    position = requiredKeyframes<TaveloVector3D>(dictionary, "p", {"Rectangle", 32});
    size = requiredKeyframes<TaveloVector3D>(dictionary, "s", {"Rectangle", 34});
    cornerRadius = requiredKeyframes<TaveloVector1D>(dictionary, "r", {"Rectangle", 36});
    decodeBase(dictionary);
}

void Rectangle::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("d", direction);
    // These three groups are dereferenced, so they must be non-null; both constructors see to
    // that.
    container.encode("p", *position);
    container.encode("s", *size);
    container.encode("r", *cornerRadius);
}

} // namespace tavelo
