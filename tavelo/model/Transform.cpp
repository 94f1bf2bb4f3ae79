/*
 * Builds a layer transform from JSON, giving missing properties a neutral value, and writes it
 * back. Most of the work is the position, which may come as one vector in "p", as separate "px"
 * and "py", or as "x" and "y" inside "p". Both constructors reduce these to either position or the
 * pair positionX and positionY, and encode() relies on that when it writes whichever is set. The
 * remaining properties are never null after construction, except rotation.
 */
#include "tavelo/model/Transform.hpp"

#include "tavelo/model/KeyframeReads.hpp"

namespace tavelo {

namespace {
const TaveloVector3D kOrigin(0, 0, 0);
// Scale and opacity count in hundredths: 100, not 1, leaves a layer unchanged.
const TaveloVector3D kFullScale(100, 100, 100);
const TaveloVector1D kNoRotation(0);
const TaveloVector1D kOpaque(100);
} // namespace

Transform::Transform()
    : anchorPoint(constantKeyframes(kOrigin)),
      position(constantKeyframes(kOrigin)),
      scale(constantKeyframes(kFullScale)),
      rotationX(constantKeyframes(kNoRotation)),
      rotationY(constantKeyframes(kNoRotation)),
      rotationZ(constantKeyframes(kNoRotation)),
      opacity(constantKeyframes(kOpaque)) {}

// The default constructor is private, so the object is made with new inside this member;
// std::make_shared could not reach it.
std::shared_ptr<const Transform> Transform::defaultTransform() {
    // Immutable: every layer without a transform of its own, in any document, shares this one.
    static const std::shared_ptr<const Transform> neutral(new Transform());
    return neutral;
}

Transform::Transform(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    anchorPoint = decodeKeyframes(container, "a", kOrigin);

    // The split keys win over "p", but only as a pair: with "px" alone, "p" is tried as if "px"
    // were not there.
    if (container.contains("px") && container.contains("py")) {
        positionX = decodeKeyframes<TaveloVector1D>(container, "px");
        positionY = decodeKeyframes<TaveloVector1D>(container, "py");
    } else if (auto combined = tryDecodeKeyframes<TaveloVector3D>(container, "p")) {
        position = std::move(combined);
    } else {
        // A split position written inside "p"; failing that, silently the origin.
        const JSONValue split = container.object().find("p");
        if (split.isObject()) {
            const KeyedDecodingContainer parts = container.nestedContainer("p");
            positionX = tryDecodeKeyframes<TaveloVector1D>(parts, "x");
            positionY = tryDecodeKeyframes<TaveloVector1D>(parts, "y");
        }
        // Half a split is discarded. If "x" decodes and "y" does not, both are cleared and the
        // origin is used, so that exactly one form of the position is set.
        if (!positionX || !positionY) {
            positionX = nullptr;
            positionY = nullptr;
            position = constantKeyframes(kOrigin);
        }
    }

    scale = decodeKeyframes(container, "s", kFullScale);
    rotationX = decodeKeyframes(container, "rx", kNoRotation);
    rotationY = decodeKeyframes(container, "ry", kNoRotation);
    rotationZ = decodeKeyframesIfPresent<TaveloVector1D>(container, "rz");
    // "rz" has priority here and "r" is the fallback; the dictionary constructor asks in the
    // opposite order.
    if (!rotationZ) rotationZ = decodeKeyframes(container, "r", kNoRotation);
    opacity = decodeKeyframes(container, "o", kOpaque);
}

Transform::Transform(JSONObject dictionary) {
    // The names on the left are bound by place, so they must stay in the same order as the keys in
    // the list.
    const auto [a, px, py, combined, s, rx, ry, r, rz, o] =
        dictionary.findAll({"a", "px", "py", "p", "s", "rx", "ry", "r", "rz", "o"});
    anchorPoint = lenientKeyframes(a, kOrigin);

    const auto x = px.objectValue();
    const auto y = py.objectValue();
    const auto [splitXValue, splitYValue, combinedKeyframes] = combined.members().findAll({"x", "y", "k"});
    const auto splitX = splitXValue.objectValue();
    const auto splitY = splitYValue.objectValue();
    if (x && y) {
        // Built directly, not through the lenient helpers, so a broken component ends the
        // construction instead of becoming a default.
        positionX = keptKeyframes(KeyframeGroup<TaveloVector1D>(*x));
        positionY = keptKeyframes(KeyframeGroup<TaveloVector1D>(*y));
    } else if (combined.isObject() && combinedKeyframes.isPresent()) {
        // The presence of "k" marks "p" as a keyframe group. A "p" that holds "k" as well as "x"
        // and "y" is therefore read as combined and its split parts are ignored.
        position = keptKeyframes(KeyframeGroup<TaveloVector3D>(*combined.objectValue()));
    } else if (splitX && splitY) {
        positionX = keptKeyframes(KeyframeGroup<TaveloVector1D>(*splitX));
        positionY = keptKeyframes(KeyframeGroup<TaveloVector1D>(*splitY));
    } else {
        // Reached when no form is complete, for example when "p" is missing or holds "x" without
        // "y".
        position = constantKeyframes(kOrigin);
    }

    scale = lenientKeyframes(s, kFullScale);
    rotationX = lenientKeyframes(rx, kNoRotation);
    rotationY = lenientKeyframes(ry, kNoRotation);
    rotationZ = lenientKeyframes<TaveloVector1D>(r);
    if (!rotationZ) rotationZ = lenientKeyframes(rz, kNoRotation);
    opacity = lenientKeyframes(o, kOpaque);
}

void Transform::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("a", *anchorPoint);
    if (position) container.encode("p", *position);
    // A split that was read from inside "p" is written as top-level "px" and "py", the form that
    // both constructors test first.
    if (positionX) container.encode("px", *positionX);
    if (positionY) container.encode("py", *positionY);
    container.encode("s", *scale);
    if (rotation) container.encode("r", *rotation);
    container.encode("rx", *rotationX);
    container.encode("ry", *rotationY);
    // The Z rotation goes out as "rz" whichever key it came from. With no "r" beside it, both
    // constructors read it back from there.
    container.encode("rz", *rotationZ);
    container.encode("o", *opacity);
}

} // namespace tavelo
