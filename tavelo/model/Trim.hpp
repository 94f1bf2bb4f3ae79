#pragma once

#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/model/ShapeItem.hpp"

namespace tavelo {

enum class TrimType { simultaneously, individually };

template <>
struct RawCases<TrimType> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "TrimType";
    static constexpr std::array<std::pair<TrimType, Raw>, 2> cases{{
        {TrimType::simultaneously, 1},
        {TrimType::individually, 2},
    }};
};

// "tm": trims the paths before it in its group to a range of their length.
class Trim : public ShapeItem {
public:
    explicit Trim(const Decoder& decoder);
    // File Trim.
    explicit Trim(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    KeyframeGroupPtr<TaveloVector1D> start;
    KeyframeGroupPtr<TaveloVector1D> end;
    KeyframeGroupPtr<TaveloVector1D> offset;
    TrimType trimType = TrimType::individually;
};

} // namespace tavelo
