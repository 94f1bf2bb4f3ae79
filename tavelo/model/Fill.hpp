/*
 * Describes a solid fill and the fill rules it can carry. RawCases ties the rules to their JSON
 * numbers, and code that needs just the opacity can reach it through OpacityAnimationModel.
 */
#pragma once

#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/OpacityAnimationModel.hpp"
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/model/ShapeItem.hpp"

namespace tavelo {

enum class FillRule { none, nonZeroWinding, evenOdd };

template <>
struct RawCases<FillRule> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "FillRule";
    // These numbers are the stored form, so changing one alters how existing documents read. The
    // array size must grow with a new case.
    static constexpr std::array<std::pair<FillRule, Raw>, 3> cases{{
        {FillRule::none, 0},
        {FillRule::nonZeroWinding, 1},
        {FillRule::evenOdd, 2},
    }};
};

// "fl": a solid fill of the paths before it in its group.
class Fill : public ShapeItem, public OpacityAnimationModel {
public:
    explicit Fill(const Decoder& decoder);
    // File Fill.
    explicit Fill(JSONObject dictionary);

    void encode(Encoder& encoder) const override;
    KeyframeGroupPtr<TaveloVector1D> opacityKeyframes() const override { return opacity; }

    KeyframeGroupPtr<TaveloVector1D> opacity;
    KeyframeGroupPtr<TaveloColor> color;
    // The same default that both constructors use when "r" is absent.
    FillRule fillRule = FillRule::nonZeroWinding;
};

} // namespace tavelo
