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
    opacity = requiredKeyframes<TaveloVector1D>(dictionary, "o", {"Fill", 31});
    color = requiredKeyframes<TaveloColor>(dictionary, "c", {"Fill", 33});
    fillRule = lenientCase<FillRule>(dictionary, "r").value_or(FillRule::nonZeroWinding);
    decodeBase(dictionary);
}

void Fill::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("o", *opacity);
    container.encode("c", *color);
    container.encode("r", fillRule);
}

} // namespace tavelo
