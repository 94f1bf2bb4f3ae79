/*
 * Declares the shape item that carries a group's transform and opacity. It is a shape item for
 * decoding and encoding, and it also serves its keyframes through the two model interfaces, whose
 * overrides hand out the fields filled by the constructors.
 */
#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/OpacityAnimationModel.hpp"
#include "tavelo/model/ShapeItem.hpp"
#include "tavelo/model/TransformModel.hpp"

namespace tavelo {

// "tr": the transform and opacity of the group that holds it.
class ShapeTransform : public ShapeItem, public TransformModel, public OpacityAnimationModel {
public:
    // An absent property gets its default here as well: 100 for opacity and each scale component,
    // 0 for the others.
    explicit ShapeTransform(const Decoder& decoder);
    // Never fails on its own keys: a broken property falls back to its default.
    explicit ShapeTransform(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<TaveloVector3D> transformAnchorPoint() const override { return anchor; }
    KeyframeGroupPtr<TaveloVector3D> transformPosition() const override { return position; }
    // Position is held as one vector under "p", so there are no separate X and Y tracks to give;
    // callers must accept null from these two.
    KeyframeGroupPtr<TaveloVector1D> transformPositionX() const override { return nullptr; }
    KeyframeGroupPtr<TaveloVector1D> transformPositionY() const override { return nullptr; }
    KeyframeGroupPtr<TaveloVector3D> transformScale() const override { return scale; }
    KeyframeGroupPtr<TaveloVector1D> transformRotationX() const override { return rotationX; }
    KeyframeGroupPtr<TaveloVector1D> transformRotationY() const override { return rotationY; }
    KeyframeGroupPtr<TaveloVector1D> transformRotationZ() const override { return rotationZ; }
    KeyframeGroupPtr<TaveloVector1D> transformSkew() const override { return skew; }
    KeyframeGroupPtr<TaveloVector1D> transformSkewAxis() const override { return skewAxis; }
    KeyframeGroupPtr<TaveloVector1D> opacityKeyframes() const override { return opacity; }

    // Encode dereferences all nine groups, so none of them may be set to null.
    KeyframeGroupPtr<TaveloVector3D> anchor;
    KeyframeGroupPtr<TaveloVector3D> position;
    KeyframeGroupPtr<TaveloVector3D> scale;
    KeyframeGroupPtr<TaveloVector1D> rotationX;
    KeyframeGroupPtr<TaveloVector1D> rotationY;
    // Holds the value of "r" or, failing that, of "rz".
    KeyframeGroupPtr<TaveloVector1D> rotationZ;
    KeyframeGroupPtr<TaveloVector1D> opacity;
    KeyframeGroupPtr<TaveloVector1D> skew;
    KeyframeGroupPtr<TaveloVector1D> skewAxis;
};

} // namespace tavelo
