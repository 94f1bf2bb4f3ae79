/*
 * Declares the solid stroke, which is both a shape item to decode and encode and a stroke that
 * drawing code reads through StrokeShapeItem. The overrides return the decoded fields as they are,
 * so callers need not know the concrete class.
 */
#pragma once

#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/DashElement.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/ShapeItem.hpp"
#include "tavelo/model/StrokeShapeItem.hpp"

#include <optional>
#include <vector>

namespace tavelo {

// "st": a solid stroke of the paths before it in its group.
class Stroke : public ShapeItem, public StrokeShapeItem {
public:
    explicit Stroke(const Decoder& decoder);
    // File Stroke.
    explicit Stroke(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<TaveloVector1D> opacityKeyframes() const override { return opacity; }
    KeyframeGroupPtr<TaveloColor> strokeColor() const override { return color; }
    KeyframeGroupPtr<TaveloVector1D> strokeWidth() const override { return width; }
    LineCap strokeLineCap() const override { return lineCap; }
    LineJoin strokeLineJoin() const override { return lineJoin; }
    double strokeMiterLimit() const override { return miterLimit; }
    // Returns a reference into this object, so the caller must keep the stroke alive while using
    // it.
    const std::optional<std::vector<DashElement>>& strokeDashPattern() const override { return dashPattern; }
    std::shared_ptr<const StrokeShapeItem> copy(KeyframeGroupPtr<TaveloVector1D> width) const override;

    // Opacity, colour and width are set by both constructors and dereferenced by encode.
    KeyframeGroupPtr<TaveloVector1D> opacity;
    KeyframeGroupPtr<TaveloColor> color;
    KeyframeGroupPtr<TaveloVector1D> width;
    // These initial values match the fallbacks that the constructors use.
    LineCap lineCap = LineCap::round;
    LineJoin lineJoin = LineJoin::round;
    double miterLimit = 4;
    // No value means that "d" gave no pattern, which is distinct from an empty list.
    std::optional<std::vector<DashElement>> dashPattern;
};

} // namespace tavelo
