/*
 * Declares the star shape item and the integer codes of its "sy" key. The constructors fill the
 * fields, and encode writes them back under the same keys.
 */
#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/PathDirectionCoding.hpp"
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/model/ShapeItem.hpp"

namespace tavelo {

enum class StarType { none, star, polygon };

// There is no fallback case, unlike in the table for ShapeType, so an unlisted number is an error
// for the dictionary constructor.
template <>
struct RawCases<StarType> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "StarType";
    static constexpr std::array<std::pair<StarType, Raw>, 3> cases{{
        {StarType::none, 0},
        {StarType::star, 1},
        {StarType::polygon, 2},
    }};
};

// "sr": a star, or a regular polygon (which has no inner radius or roundness).
class Star : public ShapeItem {
public:
    explicit Star(const Decoder& decoder);
    // File Star.
    explicit Star(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    PathDirection direction = PathDirection::clockwise;
    // Required, like the outer pair, rotation and points: encode dereferences them without a
    // check.
    KeyframeGroupPtr<TaveloVector3D> position;
    KeyframeGroupPtr<TaveloVector1D> outerRadius;
    KeyframeGroupPtr<TaveloVector1D> outerRoundness;
    // Null when absent.
    KeyframeGroupPtr<TaveloVector1D> innerRadius;
    KeyframeGroupPtr<TaveloVector1D> innerRoundness;
    KeyframeGroupPtr<TaveloVector1D> rotation;
    KeyframeGroupPtr<TaveloVector1D> points;
    // The initial value is replaced by either constructor, because "sy" has no default.
    StarType starType = StarType::none;
};

} // namespace tavelo
