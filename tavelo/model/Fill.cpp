/*
 * Reads a solid fill from either decoder and writes it back; opacity and colour are required, the
 * fill rule is not.
 */
#include "tavelo/model/Fill.hpp"

namespace tavelo {

Fill::Fill(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    opacity = decodeKeyframes<TaveloVector1D>(container, "o");
    color = decodeKeyframes<TaveloColor>(container, "c");
    fillRule = container.decodeIfPresent<FillRule>("r").value_or(FillRule::nonZeroWinding);
    decodeBase(decoder);
}

Fill::Fill(JSONObject dictionary) {
    // The names bind by position, so a new key must go at the same place in both lists.
    const auto [o, c, r, nm, ty, hd] = dictionary.findAll({"o", "c", "r", "nm", "ty", "hd"});
    opacity = requiredKeyframes<TaveloVector1D>(o, {"Fill", 31});
    color = requiredKeyframes<TaveloColor>(c, {"Fill", 33});
    // A stored 0 stays none; only a missing or unreadable rule becomes nonZeroWinding.
    fillRule = lenientCase<FillRule>(r).value_or(FillRule::nonZeroWinding);
    decodeBase(nm, ty, hd);
}

void Fill::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("o", *opacity);
    container.encode("c", *color);
    container.encode("r", fillRule);
}

} // namespace tavelo
