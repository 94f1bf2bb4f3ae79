/*
 * Defines the interface through which solid and gradient strokes are drawn alike, along with the
 * integer codes for line caps and joins. Implementers supply their fields through the getters, and
 * copy gives a variant without changing the original.
 */
#pragma once

#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/DashElement.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/OpacityAnimationModel.hpp"
#include "tavelo/decoding/RawEnum.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace tavelo {

// The enumerator none is a real code, not a sign of absence: Stroke reads "lc" 0 as none but a
// missing "lc" as round. LineJoin works the same way.
enum class LineCap { none, butt, round, square };
enum class LineJoin { none, miter, round, bevel };

// The codes start at 0 and follow the enumerators' order, but the mapping is by this table, so
// reordering the enum does not change the format.
template <>
struct RawCases<LineCap> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "LineCap";
    static constexpr std::array<std::pair<LineCap, Raw>, 4> cases{{
        {LineCap::none, 0},
        {LineCap::butt, 1},
        {LineCap::round, 2},
        {LineCap::square, 3},
    }};
};

template <>
struct RawCases<LineJoin> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "LineJoin";
    static constexpr std::array<std::pair<LineJoin, Raw>, 4> cases{{
        {LineJoin::none, 0},
        {LineJoin::miter, 1},
        {LineJoin::round, 2},
        {LineJoin::bevel, 3},
    }};
};

// A stroke the engines draw (solid or gradient); only shape items adopt it.
class StrokeShapeItem : public virtual OpacityAnimationModel {
public:
    // Null for a gradient stroke.
    virtual KeyframeGroupPtr<TaveloColor> strokeColor() const = 0;
    virtual KeyframeGroupPtr<TaveloVector1D> strokeWidth() const = 0;
    virtual LineCap strokeLineCap() const = 0;
    virtual LineJoin strokeLineJoin() const = 0;
    virtual double strokeMiterLimit() const = 0;
    // Returned by reference, so an implementer must hold the optional itself rather than build it
    // in the call.
    virtual const std::optional<std::vector<DashElement>>& strokeDashPattern() const = 0;
    // The same stroke with another width.
    virtual std::shared_ptr<const StrokeShapeItem> copy(KeyframeGroupPtr<TaveloVector1D> width) const = 0;
};

} // namespace tavelo
