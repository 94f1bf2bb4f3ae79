#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/decoding/RawEnum.hpp"

#include <optional>
#include <string>

namespace tavelo {

// What the start and end of a text animator's range count.
enum class TextRangeUnit { percentage, index };

template <>
struct RawCases<TextRangeUnit> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "TextRangeUnit";
    static constexpr std::array<std::pair<TextRangeUnit, Raw>, 2> cases{{
        {TextRangeUnit::percentage, 1},
        {TextRangeUnit::index, 2},
    }};
};

// Changes to the characters of a text layer that its range selector picks. Every property is
// optional: a null pointer when the document does not give it.
class TextAnimator {
public:
    // "a" required; a present property that does not decode fails; the range selector never fails.
    explicit TextAnimator(const Decoder& decoder);
    // File TextAnimator: "a" (line 55) and "s" (line 127) required; of "a" only "o" fails.
    explicit TextAnimator(JSONObject dictionary);

    // Every key it decodes, so that both decoders read the output again: "nm", "a" and "s" (always
    // written, since the dictionary decoder requires it).
    void encode(Encoder& encoder) const;

    std::string name;
    KeyframeGroupPtr<TaveloVector3D> anchor;
    KeyframeGroupPtr<TaveloVector3D> position;
    KeyframeGroupPtr<TaveloVector3D> scale;
    KeyframeGroupPtr<TaveloVector1D> skew;
    KeyframeGroupPtr<TaveloVector1D> skewAxis;
    KeyframeGroupPtr<TaveloVector1D> rotationX;
    KeyframeGroupPtr<TaveloVector1D> rotationY;
    KeyframeGroupPtr<TaveloVector1D> rotationZ;
    KeyframeGroupPtr<TaveloVector1D> opacity;
    KeyframeGroupPtr<TaveloColor> strokeColor;
    KeyframeGroupPtr<TaveloColor> fillColor;
    KeyframeGroupPtr<TaveloVector1D> strokeWidth;
    KeyframeGroupPtr<TaveloVector1D> tracking;
    KeyframeGroupPtr<TaveloVector1D> start;
    KeyframeGroupPtr<TaveloVector1D> end;
    std::optional<TextRangeUnit> textRangeUnit;
};

} // namespace tavelo
