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
    direction = lenientCase<PathDirection>(dictionary, "d").value_or(PathDirection::clockwise);
    position = requiredKeyframes<TaveloVector3D>(dictionary, "p", {"Ellipse", 39});
    size = requiredKeyframes<TaveloVector3D>(dictionary, "s", {"Ellipse", 41});
    decodeBase(dictionary);
}

void Ellipse::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("d", direction);
    container.encode("p", *position);
    container.encode("s", *size);
}

} // namespace tavelo
