#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"

namespace tavelo {

// A model whose opacity the engines animate.
class OpacityAnimationModel {
public:
    virtual ~OpacityAnimationModel() = default;

    virtual KeyframeGroupPtr<TaveloVector1D> opacityKeyframes() const = 0;
};

} // namespace tavelo
