/*
 * Decodes a solid stroke by either route, writes it back and makes copies with another width.
 * Opacity, colour and width are required; cap and join fall back to round and the miter limit to
 * 4, while the dash pattern may stay absent.
 */
#include "tavelo/model/Stroke.hpp"

namespace tavelo {

Stroke::Stroke(const Decoder& decoder) {
    const KeyedDecodingContainer container = decoder.container();
    opacity = decodeKeyframes<TaveloVector1D>(container, "o");
    color = decodeKeyframes<TaveloColor>(container, "c");
    width = decodeKeyframes<TaveloVector1D>(container, "w");
    lineCap = container.decodeIfPresent<LineCap>("lc").value_or(LineCap::round);
    lineJoin = container.decodeIfPresent<LineJoin>("lj").value_or(LineJoin::round);
    miterLimit = container.decodeIfPresent<double>("ml").value_or(4);
    dashPattern = container.decodeIfPresent<std::vector<DashElement>>("d");
    decodeBase(decoder);
}

Stroke::Stroke(JSONObject dictionary) {
    // One lookup serves the base keys too, which is why the overload of decodeBase that takes
    // values is used below. Names bind by position.
    const auto [o, c, w, lc, lj, ml, d, nm, ty, hd] =
        dictionary.findAll({"o", "c", "w", "lc", "lj", "ml", "d", "nm", "ty", "hd"});
    opacity = requiredKeyframes<TaveloVector1D>(o, {"Stroke", 27});
    color = requiredKeyframes<TaveloColor>(c, {"Stroke", 29});
    width = requiredKeyframes<TaveloVector1D>(w, {"Stroke", 31});
    lineCap = lenientCase<LineCap>(lc).value_or(LineCap::round);
    lineJoin = lenientCase<LineJoin>(lj).value_or(LineJoin::round);
    miterLimit = convertUntyped<double>(ml).value_or(4);
    dashPattern = dashPatternFromValue(d);
    decodeBase(nm, ty, hd);
}

void Stroke::encode(Encoder& encoder) const {
    ShapeItem::encode(encoder);
    KeyedEncodingContainer container = encoder.container();
    container.encode("o", *opacity);
    container.encode("c", *color);
    container.encode("w", *width);
    container.encode("lc", lineCap);
    container.encode("lj", lineJoin);
    container.encode("ml", miterLimit);
    // Without a dash pattern the key is left out, so absence survives a round trip.
    container.encodeIfPresent("d", dashPattern);
}

std::shared_ptr<const StrokeShapeItem> Stroke::copy(KeyframeGroupPtr<TaveloVector1D> newWidth) const {
    // Copies the fields, but the keyframe groups are shared by pointer; this stroke keeps its own
    // width.
    auto stroke = std::make_shared<Stroke>(*this);
    // The new width should not be null, as encode dereferences it.
    stroke->width = std::move(newWidth);
    stroke->type = ShapeType::stroke;
    return stroke;
}

} // namespace tavelo
