/*
 * Declares an item that is at once a shape, a gradient and a stroke, so that callers can read it
 * through whichever interface they need. The getters hand out the public fields, which the
 * constructors fill; a keyframe getter copies a shared pointer, not the animation behind it.
 */
#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/DashElement.hpp"
#include "tavelo/model/GradientShapeItem.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/ShapeItem.hpp"
#include "tavelo/model/StrokeShapeItem.hpp"

#include <optional>
#include <vector>

namespace tavelo {

// "gs": a gradient stroke of the paths before it in its group.
class GradientStroke : public ShapeItem, public GradientShapeItem, public StrokeShapeItem {
public:
    explicit GradientStroke(const Decoder& decoder);
    // File GradientStroke.
    explicit GradientStroke(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<TaveloVector1D> opacityKeyframes() const override { return opacity; }
    KeyframeGroupPtr<TaveloVector3D> gradientStartPoint() const override { return startPoint; }
    KeyframeGroupPtr<TaveloVector3D> gradientEndPoint() const override { return endPoint; }
    GradientType gradientKind() const override { return gradientType; }
    std::int64_t gradientColorCount() const override { return numberOfColors; }
    KeyframeGroupPtr<std::vector<double>> gradientColors() const override { return colors; }

    // The colour comes from the gradient.
    KeyframeGroupPtr<TaveloColor> strokeColor() const override { return nullptr; }
    KeyframeGroupPtr<TaveloVector1D> strokeWidth() const override { return width; }
    LineCap strokeLineCap() const override { return lineCap; }
    LineJoin strokeLineJoin() const override { return lineJoin; }
    double strokeMiterLimit() const override { return miterLimit; }
    // Returns a reference into this stroke, valid only while the stroke lives; the keyframe
    // getters return owning pointers instead.
    const std::optional<std::vector<DashElement>>& strokeDashPattern() const override { return dashPattern; }
    std::shared_ptr<const StrokeShapeItem> copy(KeyframeGroupPtr<TaveloVector1D> width) const override;

    // The opacity, both points, the colours and the width are required in a document. They have no
    // default here, so they are null until a constructor has set them.
    KeyframeGroupPtr<TaveloVector1D> opacity;
    KeyframeGroupPtr<TaveloVector3D> startPoint;
    KeyframeGroupPtr<TaveloVector3D> endPoint;
    GradientType gradientType = GradientType::none;
    // Null when absent.
    KeyframeGroupPtr<TaveloVector1D> highlightLength;
    KeyframeGroupPtr<TaveloVector1D> highlightAngle;
    // Read from "p" inside "g", separately from the number lists in `colors`.
    std::int64_t numberOfColors = 0;
    KeyframeGroupPtr<std::vector<double>> colors;
    KeyframeGroupPtr<TaveloVector1D> width;
    LineCap lineCap = LineCap::round;
    LineJoin lineJoin = LineJoin::round;
    // The same value that both constructors use when "ml" is absent.
    double miterLimit = 4;
    std::optional<std::vector<DashElement>> dashPattern;
};

} // namespace tavelo
