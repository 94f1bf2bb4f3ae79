#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGPath.hpp"

#include <span>
#include <vector>

namespace tavelo {

// A path in a bitmap's pixels, as CGContext keeps it, and its flattening into polylines for the
// paths that Cairo cannot be given as they are (far-reaching or too costly to flatten itself).
// Whatever its size or point count, a flattened path costs at most kMaxPathPieces pieces and one
// more a curve.

// Curves are flattened to within this distance, in pixels, with at most kMaxCurvePieces a curve:
// 8192 pieces of a tenth of a pixel's error draw any curve across the largest bitmap smoothly, and a
// curve that reaches much further costs no more.
inline constexpr double kFlatness = 0.1;
inline constexpr double kMaxCurvePieces = 8192;
// The line pieces that all the curves of one path are flattened into, at most (and one more for
// each curve past that many): the memory (16 bytes a piece, 256 KiB in all) and time any path may
// cost, whatever its size or point count. A path that would need more is flattened into fewer
// pieces each, coarser but bounded, where Cairo would flatten it without end; paths drawn at
// ordinary sizes need a few hundred (a circle 1000 pixels across, about 300).
inline constexpr double kMaxPathPieces = 1 << 14;
// The control points of a path so flattened reach at most this many times its size (that of its
// end points' box, or the bitmap's if larger) beyond its end points: a tangent 1e300 long only
// makes a spike whose flattening is all pieces and no picture.
inline constexpr double kMaxTangentReach = 16;

struct DeviceElement {
    CGPathElementType type;
    CGPoint points[3];
};

struct Polyline {
    std::vector<CGPoint> points;
    bool closed = false;
};

// The line pieces that flattening the curves to kFlatness would make.
double flatteningPieces(std::span<const DeviceElement> elements);

// The elements with every control point within kMaxTangentReach times the larger of the end
// points' box and `bitmap` beyond that box.
std::vector<DeviceElement> clampedTangents(std::span<const DeviceElement> elements, CGSize bitmap);

// The subpaths as polylines: tangents clamped for a bitmap of that size, then curves flattened
// within kMaxPathPieces in all.
std::vector<Polyline> flattened(std::span<const DeviceElement> elements, CGSize bitmap);

} // namespace tavelo
