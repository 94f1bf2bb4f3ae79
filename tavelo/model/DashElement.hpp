#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/decoding/RawEnum.hpp"

#include <optional>
#include <span>
#include <vector>

namespace tavelo {

enum class DashElementType { offset, dash, gap };

template <>
struct RawCases<DashElementType> {
    using Raw = std::string_view;
    static constexpr std::string_view name = "DashElementType";
    static constexpr std::array<std::pair<DashElementType, Raw>, 3> cases{{
        {DashElementType::offset, "o"},
        {DashElementType::dash, "d"},
        {DashElementType::gap, "g"},
    }};
};

// One entry of a stroke's "d" list: a dash length, a gap length or the dash phase.
class DashElement {
public:
    // "n" then "v", both required.
    explicit DashElement(const Decoder& decoder);
    // File DashPattern.
    explicit DashElement(JSONObject dictionary);

    void encode(Encoder& encoder) const;

    DashElementType type = DashElementType::dash;
    KeyframeGroupPtr<TaveloVector1D> value;
};

// The dictionary decoder's reading of a stroke's "d": none unless it is a list of objects that
// all decode (one broken element drops the whole list, and the stroke still decodes).
std::optional<std::vector<DashElement>> dashPatternFromDictionary(JSONObject stroke);
std::optional<std::vector<DashElement>> dashPatternFromValue(JSONValue value);

// What the engines animate of a stroke's dashes: one keyframe list per dash or gap, in list
// order, and the phase (empty without an offset element).
struct DashConfiguration {
    std::vector<std::vector<Keyframe<TaveloVector1D>>> dashes;
    std::vector<Keyframe<TaveloVector1D>> dashPhase;
};

// Zero lengths become 0.01 in the pattern lists, so that an all-zero pattern stays recognisable
// (see isUsableDashPattern).
DashConfiguration dashConfiguration(std::span<const DashElement> elements);

// Whether the lengths at one frame make a pattern worth applying: not empty, and not all 0.01.
bool isUsableDashPattern(std::span<const CGFloat> lengths) noexcept;

} // namespace tavelo
