/*
 * Reads a marker from a keyed decoder or a JSON dictionary and writes it back under the same three
 * keys. Neither route supplies a default, so an incomplete marker is an error instead of a range
 * at frame 0.
 */
#include "tavelo/model/Marker.hpp"

#include "tavelo/decoding/TypedValue.hpp"

namespace tavelo {

Marker::Marker(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    name = container.decode<std::string>("cm");
    frameTime = container.decode<CGFloat>("tm");
    durationFrameTime = container.decode<CGFloat>("dr");
}

Marker::Marker(JSONObject dictionary) {
    name = typedValue<std::string>(dictionary, "cm", {"Marker", 14});
    // Asks for a double, which converts to CGFloat on assignment; the decoder route asks for
    // CGFloat itself.
    frameTime = typedValue<double>(dictionary, "tm", {"Marker", 15});
    durationFrameTime = typedValue<double>(dictionary, "dr", {"Marker", 16});
}

void Marker::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    container.encode("cm", name);
    container.encode("tm", frameTime);
    container.encode("dr", durationFrameTime);
}

} // namespace tavelo
