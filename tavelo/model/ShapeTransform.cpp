/*
 * Reads a group's transform and opacity by the keyed or the dictionary route and writes them back.
 * Both constructors give the same defaults for absent properties and read the base keys last.
 * Since each property ends up with a keyframe group, encode can dereference them without a check.
 */
#include "tavelo/model/ShapeTransform.hpp"

#include "tavelo/model/KeyframeReads.hpp"

namespace tavelo {

ShapeTransform::ShapeTransform(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    anchor = decodeKeyframes(container, "a", TaveloVector3D(0, 0, 0));
    position = decodeKeyframes(container, "p", TaveloVector3D(0, 0, 0));
    scale = decodeKeyframes(container, "s", TaveloVector3D(100, 100, 100));
    rotationX = decodeKeyframes(container, "rx", TaveloVector1D(0));
    rotationY = decodeKeyframes(container, "ry", TaveloVector1D(0));
    // "r" takes precedence: "rz" is read only when "r" yields nothing, and its default of 0
    // applies only when both are absent.
    rotationZ = decodeKeyframesIfPresent<TaveloVector1D>(container, "r");
    if (!rotationZ) rotationZ = decodeKeyframes(container, "rz", TaveloVector1D(0));
    opacity = decodeKeyframes(container, "o", TaveloVector1D(100));
    skew = decodeKeyframes(container, "sk", TaveloVector1D(0));
    skewAxis = decodeKeyframes(container, "sa", TaveloVector1D(0));
    decodeBase(decoder);
}

ShapeTransform::ShapeTransform(JSONObject dictionary) {
    // The names bind by position, so this list and the key list must change together.
    const auto [a, p, s, rx, ry, r, rz, o, sk, sa, nm, ty, hd] =
        dictionary.findAll({"a", "p", "s", "rx", "ry", "r", "rz", "o", "sk", "sa", "nm", "ty", "hd"});
    anchor = lenientKeyframes(a, TaveloVector3D(0, 0, 0));
    position = lenientKeyframes(p, TaveloVector3D(0, 0, 0));
    scale = lenientKeyframes(s, TaveloVector3D(100, 100, 100));
    rotationX = lenientKeyframes(rx, TaveloVector1D(0));
    rotationY = lenientKeyframes(ry, TaveloVector1D(0));
    rotationZ = lenientKeyframes<TaveloVector1D>(r);
    // Same precedence as in the keyed constructor.
    if (!rotationZ) rotationZ = lenientKeyframes(rz, TaveloVector1D(0));
    opacity = lenientKeyframes(o, TaveloVector1D(100));
    skew = lenientKeyframes(sk, TaveloVector1D(0));
    skewAxis = lenientKeyframes(sa, TaveloVector1D(0));
    decodeBase(nm, ty, hd);
}

void ShapeTransform::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("a", *anchor);
    container.encode("p", *position);
    container.encode("s", *scale);
    container.encode("rx", *rotationX);
    container.encode("ry", *rotationY);
    // Rotation is written under "rz" even if it came from "r"; reading it back finds no "r" and
    // takes "rz".
    container.encode("rz", *rotationZ);
    container.encode("o", *opacity);
    container.encode("sk", *skew);
    container.encode("sa", *skewAxis);
}

} // namespace tavelo
