#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"

namespace tavelo {

// A transform the engines animate (a layer's or a shape group's). The optional members are
// null where the model has no such property.
class TransformModel {
public:
    virtual ~TransformModel() = default;

    virtual KeyframeGroupPtr<TaveloVector3D> transformAnchorPoint() const = 0;
    virtual KeyframeGroupPtr<TaveloVector3D> transformPosition() const = 0;
    virtual KeyframeGroupPtr<TaveloVector1D> transformPositionX() const = 0;
    virtual KeyframeGroupPtr<TaveloVector1D> transformPositionY() const = 0;
    virtual KeyframeGroupPtr<TaveloVector3D> transformScale() const = 0;
    virtual KeyframeGroupPtr<TaveloVector1D> transformRotationX() const = 0;
    virtual KeyframeGroupPtr<TaveloVector1D> transformRotationY() const = 0;
    virtual KeyframeGroupPtr<TaveloVector1D> transformRotationZ() const = 0;
    virtual KeyframeGroupPtr<TaveloVector1D> transformSkew() const = 0;
    virtual KeyframeGroupPtr<TaveloVector1D> transformSkewAxis() const = 0;
};

} // namespace tavelo
