/*
 * Sets out the read-only interface through which a gradient's end points, kind and colour stops
 * are read, and the integers 0, 1 and 2 that stand for its kinds in a document. Opacity comes from
 * a virtual base, so a class that also reaches that base virtually by another path holds one copy
 * of it.
 */
#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/OpacityAnimationModel.hpp"
#include "tavelo/decoding/RawEnum.hpp"

#include <cstdint>
#include <vector>

namespace tavelo {

enum class GradientType { none, linear, radial };

template <>
struct RawCases<GradientType> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "GradientType";
    static constexpr std::array<std::pair<GradientType, Raw>, 3> cases{{
        {GradientType::none, 0},
        {GradientType::linear, 1},
        {GradientType::radial, 2},
    }};
};

// A gradient the engines draw (fill or stroke).
class GradientShapeItem : public virtual OpacityAnimationModel {
public:
    virtual KeyframeGroupPtr<TaveloVector3D> gradientStartPoint() const = 0;
    virtual KeyframeGroupPtr<TaveloVector3D> gradientEndPoint() const = 0;
    virtual GradientType gradientKind() const = 0;
    virtual std::int64_t gradientColorCount() const = 0;
    // The colour stops of each keyframe as plain numbers.
    virtual KeyframeGroupPtr<std::vector<double>> gradientColors() const = 0;
};

} // namespace tavelo
