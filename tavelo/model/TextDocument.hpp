#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/Interpolatable.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/decoding/RawEnum.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tavelo {

// Paragraph alignment of a text document.
enum class TextJustification {
    left,
    right,
    center,
    justifyLastLineLeft,
    justifyLastLineRight,
    justifyLastLineCenter,
    justifyLastLineFull,
};

template <>
struct RawCases<TextJustification> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "TextJustification";
    static constexpr std::array<std::pair<TextJustification, Raw>, 7> cases{{
        {TextJustification::left, 0},
        {TextJustification::right, 1},
        {TextJustification::center, 2},
        {TextJustification::justifyLastLineLeft, 3},
        {TextJustification::justifyLastLineRight, 4},
        {TextJustification::justifyLastLineCenter, 5},
        {TextJustification::justifyLastLineFull, 6},
    }};
};

// The styled text of a text layer at one keyframe. Absent optional keys stay absent: there are no
// defaults.
class TextDocument {
public:
    // No text at all: what a text group without keyframes evaluates to.
    TextDocument() = default;
    // "t", "s", "f", "j", "tr", "lh" required; the optional keys fail only when of the wrong form.
    explicit TextDocument(const Decoder& decoder);
    // File TextDocument: the required keys and "ls" fail; the other optional keys fall back to none.
    explicit TextDocument(JSONObject dictionary);
    // `init(value:)`: an object (else line 64) read as above; none with the failing site instead
    // of throwing.
    static std::optional<TextDocument> fromValue(JSONValue value, InitializableSite* failure = nullptr);

    void encode(Encoder& encoder) const;

    friend bool operator==(const TextDocument&, const TextDocument&) = default;

    std::string text;
    CGFloat fontSize = 0;
    std::string fontFamily;
    TextJustification justification = TextJustification::left;
    std::int64_t tracking = 0;
    CGFloat lineHeight = 0;
    std::optional<CGFloat> baseline;
    std::optional<TaveloColor> fillColorData;
    std::optional<TaveloColor> strokeColorData;
    std::optional<CGFloat> strokeWidth;
    std::optional<bool> strokeOverFill;
    std::optional<TaveloVector3D> textFramePosition;
    std::optional<TaveloVector3D> textFrameSize;
};

// The keyed form, with a probe so that keyframe lists are told from a constant document without
// throwing.
template <>
struct Decodable<TextDocument> {
    static std::optional<TextDocument> probe(JSONValue value);
    static TextDocument decode(const Decoder& decoder) { return TextDocument(decoder); }
};

// Text changes in steps: the target document only once the amount reaches exactly 1.
template <>
struct Interpolation<TextDocument> {
    static TextDocument interpolate(const TextDocument& from, const TextDocument& to, CGFloat amount) {
        return amount == 1 ? to : from;
    }
};

} // namespace tavelo
