#include "tavelo/model/ShapeTransform.hpp"

namespace tavelo {

ShapeTransform::ShapeTransform(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    anchor = decodeKeyframes(container, "a", TaveloVector3D(0, 0, 0));
    position = decodeKeyframes(container, "p", TaveloVector3D(0, 0, 0));
    scale = decodeKeyframes(container, "s", TaveloVector3D(100, 100, 100));
    rotationX = decodeKeyframes(container, "rx", TaveloVector1D(0));
    rotationY = decodeKeyframes(container, "ry", TaveloVector1D(0));
    rotationZ = decodeKeyframesIfPresent<TaveloVector1D>(container, "r");
    if (!rotationZ) rotationZ = decodeKeyframes(container, "rz", TaveloVector1D(0));
    opacity = decodeKeyframes(container, "o", TaveloVector1D(100));
    skew = decodeKeyframes(container, "sk", TaveloVector1D(0));
    skewAxis = decodeKeyframes(container, "sa", TaveloVector1D(0));
    decodeBase(decoder);
}

ShapeTransform::ShapeTransform(JSONObject dictionary) {
    anchor = lenientKeyframes(dictionary, "a", TaveloVector3D(0, 0, 0));
    position = lenientKeyframes(dictionary, "p", TaveloVector3D(0, 0, 0));
    scale = lenientKeyframes(dictionary, "s", TaveloVector3D(100, 100, 100));
    rotationX = lenientKeyframes(dictionary, "rx", TaveloVector1D(0));
    rotationY = lenientKeyframes(dictionary, "ry", TaveloVector1D(0));
    rotationZ = lenientKeyframes<TaveloVector1D>(dictionary, "r");
    if (!rotationZ) rotationZ = lenientKeyframes(dictionary, "rz", TaveloVector1D(0));
    opacity = lenientKeyframes(dictionary, "o", TaveloVector1D(100));
    skew = lenientKeyframes(dictionary, "sk", TaveloVector1D(0));
    skewAxis = lenientKeyframes(dictionary, "sa", TaveloVector1D(0));
    decodeBase(dictionary);
}

void ShapeTransform::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("a", *anchor);
    container.encode("p", *position);
    container.encode("s", *scale);
    container.encode("rx", *rotationX);
    container.encode("ry", *rotationY);
    container.encode("rz", *rotationZ);
    container.encode("o", *opacity);
    container.encode("sk", *skew);
    container.encode("sa", *skewAxis);
}

} // namespace tavelo
