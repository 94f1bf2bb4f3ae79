/*
 * Reads a text animator from JSON in two ways and writes it back as JSON. The animated properties
 * sit in the nested object "a" and the range selector in "s", so a key means different things by
 * level: "s" is the selector at the top, the scale inside "a" and the start inside the selector.
 * The Decoder constructor is strict about properties and lax about the selector, while the
 * JSONObject constructor is lax about most properties but insists on the selector object. encode()
 * writes a form that serves both.
 */
#include "tavelo/model/TextAnimator.hpp"

#include "tavelo/decoding/TypedValue.hpp"

namespace tavelo {

TextAnimator::TextAnimator(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    name = container.decodeIfPresent<std::string>("nm").value_or("");
    const KeyedDecodingContainer properties = container.nestedContainer("a");
    fillColor = decodeKeyframesIfPresent<TaveloColor>(properties, "fc");
    strokeColor = decodeKeyframesIfPresent<TaveloColor>(properties, "sc");
    strokeWidth = decodeKeyframesIfPresent<TaveloVector1D>(properties, "sw");
    tracking = decodeKeyframesIfPresent<TaveloVector1D>(properties, "t");
    anchor = decodeKeyframesIfPresent<TaveloVector3D>(properties, "a");
    position = decodeKeyframesIfPresent<TaveloVector3D>(properties, "p");
    scale = decodeKeyframesIfPresent<TaveloVector3D>(properties, "s");
    skew = decodeKeyframesIfPresent<TaveloVector1D>(properties, "sk");
    skewAxis = decodeKeyframesIfPresent<TaveloVector1D>(properties, "sa");
    rotationX = decodeKeyframesIfPresent<TaveloVector1D>(properties, "rx");
    rotationY = decodeKeyframesIfPresent<TaveloVector1D>(properties, "ry");
    rotationZ = decodeKeyframesIfPresent<TaveloVector1D>(properties, "r");
    // A null here means "r" was absent, because a present "r" that does not decode has already
    // thrown. When both keys are given, "r" wins and "rz" is not looked at.
    if (!rotationZ) rotationZ = decodeKeyframesIfPresent<TaveloVector1D>(properties, "rz");
    opacity = decodeKeyframesIfPresent<TaveloVector1D>(properties, "o");
    // A missing "s", or one that is not an object, ends decoding here with start, end and
    // textRangeUnit unset. The check must come before the selector container is opened.
    if (!container.object().find("s").isObject()) return;
    const KeyedDecodingContainer selector = container.nestedContainer("s");
    start = tryDecodeKeyframes<TaveloVector1D>(selector, "s");
    end = tryDecodeKeyframes<TaveloVector1D>(selector, "e");
    // Raw 1 reads as percentage and 2 as index; a 3 matches no case and leaves the unit unset
    // instead of failing.
    textRangeUnit = selector.tryDecode<TextRangeUnit>("r");
}

TextAnimator::TextAnimator(JSONObject dictionary) {
    name = lenientValue<std::string>(dictionary, "nm").value_or("");
    const auto properties = dictionary.find("a").objectValue();
    // fail() must not return, because the reads below dereference properties without another
    // check.
    if (!properties) InitializableSite{"TextAnimator", 55}.fail();
    anchor = lenientKeyframes<TaveloVector3D>(*properties, "a");
    position = lenientKeyframes<TaveloVector3D>(*properties, "p");
    scale = lenientKeyframes<TaveloVector3D>(*properties, "s");
    skew = lenientKeyframes<TaveloVector1D>(*properties, "sk");
    skewAxis = lenientKeyframes<TaveloVector1D>(*properties, "sa");
    rotationX = lenientKeyframes<TaveloVector1D>(*properties, "rx");
    rotationY = lenientKeyframes<TaveloVector1D>(*properties, "ry");
    // An "r" object is taken even when it fails: "rz" is read only without one.
    rotationZ = lenientKeyframes<TaveloVector1D>(*properties, properties->find("r").isObject() ? "r" : "rz");
    // Unlike its neighbours, opacity is null only when "o" is not an object; an object that does
    // not decode ends the construction.
    opacity = keyframesIfObject<TaveloVector1D>(*properties, "o");
    strokeColor = lenientKeyframes<TaveloColor>(*properties, "sc");
    fillColor = lenientKeyframes<TaveloColor>(*properties, "fc");
    strokeWidth = lenientKeyframes<TaveloVector1D>(*properties, "sw");
    tracking = lenientKeyframes<TaveloVector1D>(*properties, "t");
    const auto selector = dictionary.find("s").objectValue();
    if (!selector) InitializableSite{"TextAnimator", 127}.fail();
    // start and end use the same helper as opacity, so a broken object here is not dropped quietly
    // as it is by the Decoder constructor.
    start = keyframesIfObject<TaveloVector1D>(*selector, "s");
    end = keyframesIfObject<TaveloVector1D>(*selector, "e");
    textRangeUnit = lenientCase<TextRangeUnit>(*selector, "r");
}

namespace {
// A null group writes no key at all, so a property that was absent when read is absent again in
// the output.
template <typename T>
void encodeIfPresent(KeyedEncodingContainer& container, std::string_view key, const KeyframeGroupPtr<T>& group) {
    if (group) container.encode(key, *group);
}
} // namespace

void TextAnimator::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("nm", name);
    KeyedEncodingContainer properties = container.nestedContainer("a");
    encodeIfPresent(properties, "fc", fillColor);
    encodeIfPresent(properties, "sc", strokeColor);
    encodeIfPresent(properties, "sw", strokeWidth);
    encodeIfPresent(properties, "t", tracking);
    encodeIfPresent(properties, "a", anchor);
    encodeIfPresent(properties, "p", position);
    encodeIfPresent(properties, "s", scale);
    encodeIfPresent(properties, "sk", skew);
    encodeIfPresent(properties, "sa", skewAxis);
    encodeIfPresent(properties, "rx", rotationX);
    encodeIfPresent(properties, "ry", rotationY);
    // Written as "r" even when the value was read from "rz". Both constructors ask for "r" first,
    // so the rotation comes back unchanged.
    encodeIfPresent(properties, "r", rotationZ);
    encodeIfPresent(properties, "o", opacity);
    KeyedEncodingContainer selector = container.nestedContainer("s");
    encodeIfPresent(selector, "s", start);
    encodeIfPresent(selector, "e", end);
    if (textRangeUnit) selector.encode("r", *textRangeUnit);
}

} // namespace tavelo
