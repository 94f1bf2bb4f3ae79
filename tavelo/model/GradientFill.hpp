#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/Fill.hpp"
#include "tavelo/model/GradientShapeItem.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/ShapeItem.hpp"

#include <vector>

namespace tavelo {

// "gf": a gradient fill of the paths before it in its group.
class GradientFill : public ShapeItem, public GradientShapeItem {
public:
    explicit GradientFill(const Decoder& decoder);
    // File GradientFill.
    explicit GradientFill(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<TaveloVector1D> opacityKeyframes() const override { return opacity; }
    KeyframeGroupPtr<TaveloVector3D> gradientStartPoint() const override { return startPoint; }
    KeyframeGroupPtr<TaveloVector3D> gradientEndPoint() const override { return endPoint; }
    GradientType gradientKind() const override { return gradientType; }
    std::int64_t gradientColorCount() const override { return numberOfColors; }
    KeyframeGroupPtr<std::vector<double>> gradientColors() const override { return colors; }

    KeyframeGroupPtr<TaveloVector1D> opacity;
    KeyframeGroupPtr<TaveloVector3D> startPoint;
    KeyframeGroupPtr<TaveloVector3D> endPoint;
    GradientType gradientType = GradientType::none;
    // Null when absent.
    KeyframeGroupPtr<TaveloVector1D> highlightLength;
    KeyframeGroupPtr<TaveloVector1D> highlightAngle;
    std::int64_t numberOfColors = 0;
    // "g"."k": per keyframe the colour stops (position, r, g, b) and then the opacity stops.
    KeyframeGroupPtr<std::vector<double>> colors;
    FillRule fillRule = FillRule::nonZeroWinding;
};

} // namespace tavelo
