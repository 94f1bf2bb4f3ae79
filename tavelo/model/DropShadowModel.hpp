#pragma once

#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"

namespace tavelo {

// A drop shadow as the engines draw it, whether a layer effect or a layer style gives it. Each
// group is null when the source does not give it.
class DropShadowModel {
public:
    virtual ~DropShadowModel() = default;

    // Percent.
    virtual KeyframeGroupPtr<TaveloVector1D> shadowOpacity() const = 0;
    // Points.
    virtual KeyframeGroupPtr<TaveloVector1D> shadowRadius() const = 0;
    virtual KeyframeGroupPtr<TaveloColor> shadowColor() const = 0;
    // Degrees.
    virtual KeyframeGroupPtr<TaveloVector1D> shadowAngle() const = 0;
    // Points.
    virtual KeyframeGroupPtr<TaveloVector1D> shadowDistance() const = 0;
};

} // namespace tavelo
