#pragma once

#include "tavelo/core/PathDirection.hpp"
#include "tavelo/decoding/RawEnum.hpp"

namespace tavelo {

// The document writes a path item's direction as its raw integer under "d".
template <>
struct RawCases<PathDirection> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "PathDirection";
    static constexpr std::array<std::pair<PathDirection, Raw>, 3> cases{{
        {PathDirection::clockwise, 1},
        {PathDirection::userSetClockwise, 2},
        {PathDirection::counterClockwise, 3},
    }};
};

} // namespace tavelo
