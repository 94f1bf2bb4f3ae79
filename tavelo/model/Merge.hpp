/*
 * Declares the shape item that holds a merge mode, with the table that maps the modes to the
 * integers 0 to 5.
 */
#pragma once

#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/model/ShapeItem.hpp"

namespace tavelo {

enum class MergeMode { none, merge, add, subtract, intersect, exclude };

// Has no fallback member, unlike the layer style table, so a number outside the table is not
// turned into some other mode.
template <>
struct RawCases<MergeMode> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "MergeMode";
    static constexpr std::array<std::pair<MergeMode, Raw>, 6> cases{{
        {MergeMode::none, 0},
        {MergeMode::merge, 1},
        {MergeMode::add, 2},
        {MergeMode::subtract, 3},
        {MergeMode::intersect, 4},
        {MergeMode::exclude, 5},
    }};
};

// "mm": how the paths before it in its group merge.
class Merge : public ShapeItem {
public:
    explicit Merge(const Decoder& decoder);
    // File Merge.
    explicit Merge(JSONObject dictionary);

    void encode(Encoder& encoder) const override;

    // The initial value only stands until a constructor assigns the mode it read.
    MergeMode mode = MergeMode::none;
};

} // namespace tavelo
