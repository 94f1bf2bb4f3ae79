#pragma once

#include "platform/coregraphics/CGPath.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace tavelo {

// Arc lengths along a path, its subpaths taken in order (closing lines count), and the pieces of
// the path between two lengths: what stroke trimming and dashing need.
class CGPathMeasure {
public:
    // A dash pattern that would cut a path into more dashes than this gives no dashes (a solid
    // line): beyond it the work is unbounded and the dashes far below a pixel.
    static constexpr double kMaxDashes = 1 << 20;

    explicit CGPathMeasure(const CGPath& path);

    CGFloat length() const noexcept { return length_; }

    // The point at arc length `distance`, held at the path's ends outside [0, length] (and at the
    // start for NaN); zero for a path without lines or curves.
    CGPoint point(CGFloat distance) const noexcept;

    // The part of the path between arc lengths `from` and `to`. A closed subpath taken whole
    // stays closed; cut pieces are open.
    CGPathRef trimmed(CGFloat from, CGFloat to) const;

    // The dashes of the pattern that fall between `from` and `to`, each an open piece. The
    // pattern restarts at every subpath, shifted by `phase`; an odd count of lengths repeats.
    // Null when the pattern is unusable (empty, all zero, a negative or non-finite length,
    // phase or period) or would make more than kMaxDashes dashes.
    CGPathRef dashed(CGFloat phase, std::span<const CGFloat> lengths, CGFloat from, CGFloat to) const;

private:
    struct Segment {
        CGPoint p[4]; // a line uses p[0] and p[3]
        bool curve = false;
        std::size_t subpath = 0;
        CGFloat start = 0;  // arc length at the segment's start
        CGFloat length = 0;
        std::vector<CGFloat> table; // cumulative lengths at evenly spaced parameters (curves)
    };
    struct Subpath {
        CGFloat start = 0;
        CGFloat length = 0;
        bool closed = false;
        std::size_t first = 0, end = 0; // segment indices
    };

    CGFloat parameterAt(const Segment& s, CGFloat distance) const noexcept;
    void appendPiece(CGMutablePath& into, const Subpath& sub, CGFloat from, CGFloat to) const;

    std::vector<Segment> segments_;
    std::vector<Subpath> subpaths_;
    CGFloat length_ = 0;
};

} // namespace tavelo
