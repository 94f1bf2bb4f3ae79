/*
 * Reads a repeater from a keyed decoder or a JSON dictionary and writes it back. The copy count
 * and offset sit at the top level, the per-copy transform in the nested "tr" object. "tr" itself
 * is required, but each value within it has a default, so an empty "tr" gives no rotation, no
 * shift, scale 100 and both opacities 100. After reading, no keyframe group is null, which encode
 * relies on.
 */
#include "tavelo/model/Repeater.hpp"

namespace tavelo {

Repeater::Repeater(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    // The default is 0 copies, not 1.
    copies = decodeKeyframes(container, "c", TaveloVector1D(0));
    offset = decodeKeyframes(container, "o", TaveloVector1D(0));
    const KeyedDecodingContainer transform = container.nestedContainer("tr");
    startOpacity = decodeKeyframes(transform, "so", TaveloVector1D(100));
    endOpacity = decodeKeyframes(transform, "eo", TaveloVector1D(100));
    rotationZ = decodeKeyframesIfPresent<TaveloVector1D>(transform, "r");
    // "r" wins over "rz": with both present "rz" is not read, and with neither the rotation is 0.
    // The first read must have no default, or this test would never find it null.
    if (!rotationZ) rotationZ = decodeKeyframes(transform, "rz", TaveloVector1D(0));
    rotationX = decodeKeyframes(transform, "rx", TaveloVector1D(0));
    rotationY = decodeKeyframes(transform, "ry", TaveloVector1D(0));
    position = decodeKeyframes(transform, "p", TaveloVector3D(0, 0, 0));
    anchorPoint = decodeKeyframes(transform, "a", TaveloVector3D(0, 0, 0));
    scale = decodeKeyframes(transform, "s", TaveloVector3D(100, 100, 100));
    decodeBase(decoder);
}

Repeater::Repeater(JSONObject dictionary) {
    copies = keyframesIfObject(dictionary, "c", TaveloVector1D(0));
    offset = keyframesIfObject(dictionary, "o", TaveloVector1D(0));
    // Fails when "tr" is missing, before any of the transform's values or the base keys are read.
    const auto transform = typedValue<JSONObject>(dictionary, "tr", {"Repeater", 61});
    startOpacity = keyframesIfObject(transform, "so", TaveloVector1D(100));
    endOpacity = keyframesIfObject(transform, "eo", TaveloVector1D(100));
    rotationX = keyframesIfObject(transform, "rx", TaveloVector1D(0));
    rotationY = keyframesIfObject(transform, "ry", TaveloVector1D(0));
    rotationZ = keyframesIfObject<TaveloVector1D>(transform, "r");
    // Same precedence as on the decoder route, so both give one Z rotation for the same document.
    if (!rotationZ) rotationZ = keyframesIfObject(transform, "rz", TaveloVector1D(0));
    position = keyframesIfObject(transform, "p", TaveloVector3D(0, 0, 0));
    anchorPoint = keyframesIfObject(transform, "a", TaveloVector3D(0, 0, 0));
    scale = keyframesIfObject(transform, "s", TaveloVector3D(100, 100, 100));
    decodeBase(dictionary);
}

void Repeater::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("c", *copies);
    container.encode("o", *offset);
    KeyedEncodingContainer transform = container.nestedContainer("tr");
    transform.encode("so", *startOpacity);
    transform.encode("eo", *endOpacity);
    transform.encode("rx", *rotationX);
    transform.encode("ry", *rotationY);
    // Z rotation is written as "rz" even if it came from "r". Reading it back still works, because
    // "r" is then absent and the fallback applies.
    transform.encode("rz", *rotationZ);
    transform.encode("p", *position);
    transform.encode("a", *anchorPoint);
    transform.encode("s", *scale);
}

} // namespace tavelo
