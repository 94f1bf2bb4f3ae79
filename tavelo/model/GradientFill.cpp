/*
 * Reads and writes a gradient fill that spans two JSON levels: opacity, end points, type and fill
 * rule lie at the top, while the colours and their count lie in the nested "g". Both constructors
 * require these except the fill rule, and also accept a fill without highlight keys.
 */
#include "tavelo/model/GradientFill.hpp"

namespace tavelo {

GradientFill::GradientFill(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    opacity = decodeKeyframes<TaveloVector1D>(container, "o");
    startPoint = decodeKeyframes<TaveloVector3D>(container, "s");
    endPoint = decodeKeyframes<TaveloVector3D>(container, "e");
    gradientType = container.decode<GradientType>("t");
    // The highlight keys may be absent, which leaves the groups null; users of them must check, as
    // encode does.
    highlightLength = decodeKeyframesIfPresent<TaveloVector1D>(container, "h");
    highlightAngle = decodeKeyframesIfPresent<TaveloVector1D>(container, "a");
    fillRule = container.decodeIfPresent<FillRule>("r").value_or(FillRule::nonZeroWinding);
    const KeyedDecodingContainer gradient = container.nestedContainer("g");
    colors = decodeKeyframes<std::vector<double>>(gradient, "k");
    // "p" and "k" are looked up inside "g", not in the fill's own container.
    numberOfColors = gradient.decode<std::int64_t>("p");
    decodeBase(decoder);
}

GradientFill::GradientFill(JSONObject dictionary) {
    constexpr std::string_view file = "GradientFill";
    opacity = requiredKeyframes<TaveloVector1D>(dictionary, "o", {file, 38});
    startPoint = requiredKeyframes<TaveloVector3D>(dictionary, "s", {file, 40});
    endPoint = requiredKeyframes<TaveloVector3D>(dictionary, "e", {file, 42});
    const auto rawType = typedValue<std::int64_t>(dictionary, "t", {file, 44});
    const auto type = fromRaw<GradientType>(rawType);
    // A gradient type without a case is an error, unlike the fill rule below, which falls back to
    // nonZeroWinding.
    if (!type) InitializableSite{file, 46}.fail();
    gradientType = *type;
    highlightLength = lenientKeyframes<TaveloVector1D>(dictionary, "h");
    highlightAngle = lenientKeyframes<TaveloVector1D>(dictionary, "a");
    const auto gradient = typedValue<JSONObject>(dictionary, "g", {file, 59});
    colors = requiredKeyframes<std::vector<double>>(gradient, "k", {file, 60});
    // The count tells where colour stops end in a "k" list: with 2 colours, the first 2 * 4 = 8
    // numbers are colour stops and the rest opacity stops.
    numberOfColors = typedValue<std::int64_t>(gradient, "p", {file, 62});
    fillRule = lenientCase<FillRule>(dictionary, "r").value_or(FillRule::nonZeroWinding);
    decodeBase(dictionary);
}

void GradientFill::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("o", *opacity);
    container.encode("s", *startPoint);
    container.encode("e", *endPoint);
    container.encode("t", gradientType);
    // Leaving out null highlights avoids a null dereference and keeps an absent key absent after a
    // round trip. The groups written without a check must be set.
    if (highlightLength) container.encode("h", *highlightLength);
    if (highlightAngle) container.encode("a", *highlightAngle);
    container.encode("r", fillRule);
    KeyedEncodingContainer gradient = container.nestedContainer("g");
    gradient.encode("p", numberOfColors);
    gradient.encode("k", *colors);
}

} // namespace tavelo
