#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/BezierPath.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/decoding/RawEnum.hpp"

namespace tavelo {

// How a mask combines with the masks before it.
enum class MaskMode { add, subtract, intersect, lighten, darken, difference, none };

template <>
struct RawCases<MaskMode> {
    using Raw = std::string_view;
    static constexpr std::string_view name = "MaskMode";
    static constexpr std::array<std::pair<MaskMode, Raw>, 7> cases{{
        {MaskMode::add, "a"},
        {MaskMode::subtract, "s"},
        {MaskMode::intersect, "i"},
        {MaskMode::lighten, "l"},
        {MaskMode::darken, "d"},
        {MaskMode::difference, "f"},
        {MaskMode::none, "n"},
    }};
};

// One entry of a layer's "masksProperties": a keyframed outline applied to the layer's content.
class Mask {
public:
    explicit Mask(const Decoder& decoder);
    // File Mask; "pt" is the only key that fails by itself.
    explicit Mask(JSONObject dictionary);

    void encode(Encoder& encoder) const;

    MaskMode mode = MaskMode::add;
    KeyframeGroupPtr<TaveloVector1D> opacity;
    KeyframeGroupPtr<BezierPath> shape;
    bool inverted = false;
    KeyframeGroupPtr<TaveloVector1D> expansion;
};

} // namespace tavelo
