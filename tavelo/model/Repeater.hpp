#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/ShapeItem.hpp"

namespace tavelo {

// "rp": copies of the items before it in its group, each stepped by the copy transform "tr".
class Repeater : public ShapeItem {
public:
    explicit Repeater(const Decoder& decoder);
    // File Repeater.
    explicit Repeater(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<TaveloVector1D> copies;
    KeyframeGroupPtr<TaveloVector1D> offset;
    KeyframeGroupPtr<TaveloVector1D> startOpacity;
    KeyframeGroupPtr<TaveloVector1D> endOpacity;
    KeyframeGroupPtr<TaveloVector1D> rotationX;
    KeyframeGroupPtr<TaveloVector1D> rotationY;
    KeyframeGroupPtr<TaveloVector1D> rotationZ;
    KeyframeGroupPtr<TaveloVector3D> position;
    KeyframeGroupPtr<TaveloVector3D> anchorPoint;
    KeyframeGroupPtr<TaveloVector3D> scale;
};

} // namespace tavelo
