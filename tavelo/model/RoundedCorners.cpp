/*
 * Reads the required corner radius ahead of the shared shape item keys and writes it after them,
 * from either a keyed decoder or a JSON dictionary.
 */
#include "tavelo/model/RoundedCorners.hpp"

namespace tavelo {

RoundedCorners::RoundedCorners(const Decoder& decoder) {
    radius = decodeKeyframes<TaveloVector1D>(decoder.container(), "r");
    decodeBase(decoder);
}

RoundedCorners::RoundedCorners(JSONObject dictionary) {
    radius = requiredKeyframes<TaveloVector1D>(dictionary, "r", {"RoundedCorners", 25});
    decodeBase(dictionary);
}

void RoundedCorners::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    encoder.container().encode("r", *radius);
}

} // namespace tavelo
