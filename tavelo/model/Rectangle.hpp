#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/PathDirectionCoding.hpp"
#include "tavelo/model/ShapeItem.hpp"

namespace tavelo {

// "rc": a rectangle centred on its position, with rounded corners.
class Rectangle : public ShapeItem {
public:
    explicit Rectangle(const Decoder& decoder);
    // File Rectangle.
    explicit Rectangle(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    PathDirection direction = PathDirection::clockwise;
    KeyframeGroupPtr<TaveloVector3D> position;
    KeyframeGroupPtr<TaveloVector3D> size;
    KeyframeGroupPtr<TaveloVector1D> cornerRadius;
};

} // namespace tavelo
