/*
 * Builds a gradient stroke from either of two decoders, writes it back out, and makes copies with
 * another width. Both constructors read the colour stops and their count one level down, under
 * "g", and end with decodeBase for the fields shared by shape items. They differ in strictness: a
 * malformed optional highlight throws in the keyed decoder, while the dictionary decoder drops the
 * error and leaves the pointer null.
 */
#include "tavelo/model/GradientStroke.hpp"

namespace tavelo {

GradientStroke::GradientStroke(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    opacity = decodeKeyframes<TaveloVector1D>(container, "o");
    startPoint = decodeKeyframes<TaveloVector3D>(container, "s");
    endPoint = decodeKeyframes<TaveloVector3D>(container, "e");
    gradientType = container.decode<GradientType>("t");
    highlightLength = decodeKeyframesIfPresent<TaveloVector1D>(container, "h");
    highlightAngle = decodeKeyframesIfPresent<TaveloVector1D>(container, "a");
    width = decodeKeyframes<TaveloVector1D>(container, "w");
    lineCap = container.decodeIfPresent<LineCap>("lc").value_or(LineCap::round);
    lineJoin = container.decodeIfPresent<LineJoin>("lj").value_or(LineJoin::round);
    miterLimit = container.decodeIfPresent<double>("ml").value_or(4);
    const KeyedDecodingContainer gradient = container.nestedContainer("g");
    colors = decodeKeyframes<std::vector<double>>(gradient, "k");
    numberOfColors = gradient.decode<std::int64_t>("p");
    dashPattern = container.decodeIfPresent<std::vector<DashElement>>("d");
    decodeBase(decoder);
}

GradientStroke::GradientStroke(JSONObject dictionary) {
    constexpr std::string_view file = "GradientStroke";
    opacity = requiredKeyframes<TaveloVector1D>(dictionary, "o", {file, 53});
    startPoint = requiredKeyframes<TaveloVector3D>(dictionary, "s", {file, 55});
    endPoint = requiredKeyframes<TaveloVector3D>(dictionary, "e", {file, 57});
    const auto rawType = typedValue<std::int64_t>(dictionary, "t", {file, 59});
    // A number outside the case table, such as 3, gives no case and fails the whole stroke,
    // whereas an unusable line cap or join falls back to round.
    const auto type = fromRaw<GradientType>(rawType);
    if (!type) InitializableSite{file, 61}.fail();
    gradientType = *type;
    highlightLength = lenientKeyframes<TaveloVector1D>(dictionary, "h");
    highlightAngle = lenientKeyframes<TaveloVector1D>(dictionary, "a");
    width = requiredKeyframes<TaveloVector1D>(dictionary, "w", {file, 74});
    lineCap = lenientCase<LineCap>(dictionary, "lc").value_or(LineCap::round);
    lineJoin = lenientCase<LineJoin>(dictionary, "lj").value_or(LineJoin::round);
    miterLimit = lenientValue<double>(dictionary, "ml").value_or(4);
    const auto gradient = typedValue<JSONObject>(dictionary, "g", {file, 93});
    colors = requiredKeyframes<std::vector<double>>(gradient, "k", {file, 94});
    numberOfColors = typedValue<std::int64_t>(gradient, "p", {file, 96});
    dashPattern = dashPatternFromDictionary(dictionary);
    decodeBase(dictionary);
}

void GradientStroke::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("o", *opacity);
    container.encode("s", *startPoint);
    container.encode("e", *endPoint);
    container.encode("t", gradientType);
    // The highlights may be null, so they are tested before being dereferenced. The other groups
    // are dereferenced untested and must be set before encoding.
    if (highlightLength) container.encode("h", *highlightLength);
    if (highlightAngle) container.encode("a", *highlightAngle);
    container.encode("w", *width);
    container.encode("lc", lineCap);
    container.encode("lj", lineJoin);
    container.encode("ml", miterLimit);
    KeyedEncodingContainer gradient = container.nestedContainer("g");
    gradient.encode("p", numberOfColors);
    gradient.encode("k", *colors);
    container.encodeIfPresent("d", dashPattern);
}

// Copies the whole stroke and then replaces the width alone. The remaining keyframe groups are
// shared pointers to const data, so both strokes use the same ones. Pass a non-null width if the
// copy is to be encoded.
std::shared_ptr<const StrokeShapeItem> GradientStroke::copy(KeyframeGroupPtr<TaveloVector1D> newWidth) const {
    auto stroke = std::make_shared<GradientStroke>(*this);
    stroke->width = std::move(newWidth);
    stroke->type = ShapeType::gradientStroke;
    return stroke;
}

} // namespace tavelo
