/*
 * Reads a mask from a keyed decoder or a JSON dictionary, filling in defaults for all but its
 * outline, and writes it back in full. A mask that gives only "pt" becomes an add mask with
 * opacity 100, not inverted, with expansion 0.
 */
#include "tavelo/model/Mask.hpp"

#include "tavelo/decoding/TypedValue.hpp"

namespace tavelo {

Mask::Mask(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    mode = container.decodeIfPresent<MaskMode>("mode").value_or(MaskMode::add);
    opacity = decodeKeyframes(container, "o", TaveloVector1D(100));
    shape = decodeKeyframes<BezierPath>(container, "pt");
    inverted = container.decodeIfPresent<bool>("inv").value_or(false);
    expansion = decodeKeyframes(container, "x", TaveloVector1D(0));
}

Mask::Mask(JSONObject dictionary) {
    mode = lenientCase<MaskMode>(dictionary, "mode").value_or(MaskMode::add);
    opacity = keyframesIfObject(dictionary, "o", TaveloVector1D(100));
    // The outline has no sensible default, so this read takes none and fails without "pt".
    shape = requiredKeyframes<BezierPath>(dictionary, "pt", {"Mask", 51});
    inverted = lenientValue<bool>(dictionary, "inv").value_or(false);
    expansion = keyframesIfObject(dictionary, "x", TaveloVector1D(0));
}

void Mask::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    // All five keys are written, so defaults filled in while reading become explicit in the
    // output.
    container.encode("mode", mode);
    container.encode("o", *opacity);
    container.encode("inv", inverted);
    container.encode("pt", *shape);
    container.encode("x", *expansion);
}

} // namespace tavelo
