#pragma once

#include "tavelo/decoding/RawEnum.hpp"

#include <cstdint>

namespace tavelo {

// Whether a composition or a layer is 2D or 3D ("ddd").
enum class CoordinateSpace { type2d, type3d };

template <>
struct RawCases<CoordinateSpace> {
    using Raw = std::int64_t;
    static constexpr std::string_view name = "CoordinateSpace";
    static constexpr std::array<std::pair<CoordinateSpace, Raw>, 2> cases{{
        {CoordinateSpace::type2d, 0},
        {CoordinateSpace::type3d, 1},
    }};
};

// The dictionary decoders' lenient reading of "ddd": 1 is 3D, anything else (or nothing) 2D.
inline CoordinateSpace lenientCoordinateSpace(JSONValue value) {
    return convertUntyped<std::int64_t>(value) == 1 ? CoordinateSpace::type3d : CoordinateSpace::type2d;
}

} // namespace tavelo
