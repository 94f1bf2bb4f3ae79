#pragma once

#include "platform/coregraphics/CGGeometry.hpp"

namespace tavelo {

// Every curve length of the library is measured with this many chords.
inline constexpr int kCurveLengthSamples = 25;

struct CurveSplit;

// A vertex and its two control points, all absolute. As the start of a curve, its point and
// outTangent are the first two control points; as the end, its inTangent and point the last two.
struct CurveVertex {
    CGPoint point;
    CGPoint inTangent;
    CGPoint outTangent;

    CurveVertex() = default;
    constexpr CurveVertex(CGPoint point, CGPoint inTangent, CGPoint outTangent) noexcept
        : point(point), inTangent(inTangent), outTangent(outTangent) {}
    // A vertex whose tangents equal its point.
    static constexpr CurveVertex sharp(CGPoint point) noexcept { return {point, point, point}; }

    // The length of the curve to `to` in `samples` chords; a straight side is measured exactly.
    CGFloat curveLength(const CurveVertex& to, int samples) const noexcept;

    // The curve to `toVertex` cut at the parameter `position`.
    CurveSplit splitCurve(const CurveVertex& toVertex, CGFloat position) const noexcept;

    // The curve to `toVertex` (of length `curveLength`) cut where its length reaches `atLength`,
    // the first guess corrected at most `maxSamples` times until within `accuracy`. A curve of no
    // length is cut at its start.
    CurveSplit trimCurve(const CurveVertex& toVertex, CGFloat atLength, CGFloat curveLength, int maxSamples,
                    CGFloat accuracy) const noexcept;

    friend bool operator==(const CurveVertex&, const CurveVertex&) = default;
};

// The three pieces of a curve cut in two: the new start, the cut point, the new end.
struct CurveSplit {
    CurveVertex start;
    CurveVertex trimPoint;
    CurveVertex end;
};

} // namespace tavelo
