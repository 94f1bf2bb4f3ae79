#pragma once

#include "tavelo/core/CurveVertex.hpp"

namespace tavelo {

// One vertex of a path with the length of the curve that arrives at it (0 for the first).
struct PathElement {
    CGFloat length = 0;
    CurveVertex vertex;

    PathElement() = default;
    constexpr PathElement(CGFloat length, CurveVertex vertex) noexcept : length(length), vertex(vertex) {}
    constexpr explicit PathElement(CurveVertex vertex) noexcept : vertex(vertex) {}

    // The element for `next`, measuring the curve from this element's vertex.
    PathElement pathElementTo(const CurveVertex& next) const noexcept {
        return {vertex.curveLength(next, kCurveLengthSamples), next};
    }

    friend bool operator==(const PathElement&, const PathElement&) = default;
};

} // namespace tavelo
