#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/OpacityAnimationModel.hpp"
#include "tavelo/model/TransformModel.hpp"

#include <memory>

namespace tavelo {

// A layer's keyframed transform ("ks"). After decoding either `position` is set, or
// `positionX` and `positionY` both are.
class Transform : public TransformModel, public OpacityAnimationModel {
public:
    explicit Transform(const Decoder& decoder);
    // Fails only on a broken position; every other broken property gets its default.
    explicit Transform(JSONObject dictionary);

    // The neutral transform that stands in for a missing or broken one.
    static std::shared_ptr<const Transform> defaultTransform();

    void encode(Encoder& encoder) const;

    KeyframeGroupPtr<TaveloVector3D> transformAnchorPoint() const override { return anchorPoint; }
    KeyframeGroupPtr<TaveloVector3D> transformPosition() const override { return position; }
    KeyframeGroupPtr<TaveloVector1D> transformPositionX() const override { return positionX; }
    KeyframeGroupPtr<TaveloVector1D> transformPositionY() const override { return positionY; }
    KeyframeGroupPtr<TaveloVector3D> transformScale() const override { return scale; }
    KeyframeGroupPtr<TaveloVector1D> transformRotationX() const override { return rotationX; }
    KeyframeGroupPtr<TaveloVector1D> transformRotationY() const override { return rotationY; }
    KeyframeGroupPtr<TaveloVector1D> transformRotationZ() const override { return rotationZ; }
    KeyframeGroupPtr<TaveloVector1D> transformSkew() const override { return nullptr; }
    KeyframeGroupPtr<TaveloVector1D> transformSkewAxis() const override { return nullptr; }
    KeyframeGroupPtr<TaveloVector1D> opacityKeyframes() const override { return opacity; }

    KeyframeGroupPtr<TaveloVector3D> anchorPoint;
    // Null when the position is split.
    KeyframeGroupPtr<TaveloVector3D> position;
    // Null unless the position is split.
    KeyframeGroupPtr<TaveloVector1D> positionX;
    KeyframeGroupPtr<TaveloVector1D> positionY;
    KeyframeGroupPtr<TaveloVector3D> scale;
    KeyframeGroupPtr<TaveloVector1D> rotationX;
    KeyframeGroupPtr<TaveloVector1D> rotationY;
    KeyframeGroupPtr<TaveloVector1D> rotationZ;
    KeyframeGroupPtr<TaveloVector1D> opacity;
    // Written only: "r" is read into rotationZ, so this is null after decoding.
    KeyframeGroupPtr<TaveloVector1D> rotation;

private:
    Transform();
};

} // namespace tavelo
