#pragma once

#include "tavelo/core/CurveVertex.hpp"

namespace tavelo {

// One vertex of a path. The length of the curve that arrives at it is kept by the path, which
// measures when first asked.
struct PathElement {
    CurveVertex vertex;

    PathElement() = default;
    constexpr explicit PathElement(CurveVertex vertex) noexcept : vertex(vertex) {}

    friend bool operator==(const PathElement&, const PathElement&) = default;
};

} // namespace tavelo
