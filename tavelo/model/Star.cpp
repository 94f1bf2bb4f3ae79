/*
 * Decodes a star or polygon by the keyed or the dictionary route and writes it back. Position,
 * outer radius, outer roundness, rotation, point count and "sy" are required; direction falls back
 * to clockwise, and the inner values may be null. Both routes read the base keys last.
 */
#include "tavelo/model/Star.hpp"

namespace tavelo {

Star::Star(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    direction = container.decodeIfPresent<PathDirection>("d").value_or(PathDirection::clockwise);
    position = decodeKeyframes<TaveloVector3D>(container, "p");
    outerRadius = decodeKeyframes<TaveloVector1D>(container, "or");
    outerRoundness = decodeKeyframes<TaveloVector1D>(container, "os");
    // The inner pair stays null when absent, whatever "sy" says; nothing here checks that a star
    // has them.
    innerRadius = decodeKeyframesIfPresent<TaveloVector1D>(container, "ir");
    innerRoundness = decodeKeyframesIfPresent<TaveloVector1D>(container, "is");
    rotation = decodeKeyframes<TaveloVector1D>(container, "r");
    points = decodeKeyframes<TaveloVector1D>(container, "pt");
    starType = container.decode<StarType>("sy");
    decodeBase(decoder);
}

Star::Star(JSONObject dictionary) {
    constexpr std::string_view file = "Star";
    direction = lenientCase<PathDirection>(dictionary, "d").value_or(PathDirection::clockwise);
    position = requiredKeyframes<TaveloVector3D>(dictionary, "p", {file, 45});
    outerRadius = requiredKeyframes<TaveloVector1D>(dictionary, "or", {file, 47});
    outerRoundness = requiredKeyframes<TaveloVector1D>(dictionary, "os", {file, 49});
    // Unlike the required reads around it, this one takes no error site, as a missing inner value
    // is allowed.
    innerRadius = keyframesIfObject<TaveloVector1D>(dictionary, "ir");
    innerRoundness = keyframesIfObject<TaveloVector1D>(dictionary, "is");
    rotation = requiredKeyframes<TaveloVector1D>(dictionary, "r", {file, 61});
    points = requiredKeyframes<TaveloVector1D>(dictionary, "pt", {file, 63});
    const auto rawType = typedValue<std::int64_t>(dictionary, "sy", {file, 65});
    const auto type = fromRaw<StarType>(rawType);
    // A number of the right type can still name no case: 2 gives polygon, 3 fails here. The
    // dereference below relies on fail() not returning.
    if (!type) InitializableSite{file, 67}.fail();
    starType = *type;
    decodeBase(dictionary);
}

void Star::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("d", direction);
    container.encode("p", *position);
    container.encode("or", *outerRadius);
    container.encode("os", *outerRoundness);
    // The pointers themselves are passed for the inner pair, since they may be null; the required
    // groups are dereferenced.
    container.encode("ir", innerRadius);
    container.encode("is", innerRoundness);
    container.encode("r", *rotation);
    container.encode("pt", *points);
    container.encode("sy", starType);
}

} // namespace tavelo
