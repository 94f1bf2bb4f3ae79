/*
 * Keeps a list of outlines with their summed length and cuts parts out of it. trim() either cuts
 * each path by its own length or treats the paths as one line, laid end to end in list order. In
 * the second case the fractions become one or two length ranges, and a single walk over the paths
 * collects the pieces.
 */
#include "tavelo/core/CompoundBezierPath.hpp"

#include <cmath>

namespace tavelo {

namespace {

CGFloat totalLength(const std::vector<BezierPath>& paths) noexcept {
    CGFloat length = 0;
    for (const BezierPath& path : paths) length += path.length();
    return length;
}

} // namespace

// The length is read before the body moves the path away.
CompoundBezierPath::CompoundBezierPath(BezierPath path) : length_(path.length()) {
    paths_.push_back(std::move(path));
}

CompoundBezierPath::CompoundBezierPath(std::vector<BezierPath> paths)
    : paths_(std::move(paths)), length_(totalLength(paths_)) {}

CompoundBezierPath CompoundBezierPath::trim(CGFloat fromPosition, CGFloat toPosition, CGFloat offset,
                                            bool trimSimultaneously) const {
    if (fromPosition == toPosition) return {};

    if (trimSimultaneously) {
        std::vector<BezierPath> trimmed;
        for (const BezierPath& path : paths_) {
            const CGFloat len = path.length();
            for (BezierPath& piece : path.trim(len * fromPosition, len * toPosition, len * offset)) {
                trimmed.push_back(std::move(piece));
            }
        }
        return CompoundBezierPath(std::move(trimmed));
    }

    CGFloat end = std::fmod(offset + toPosition, 1);
    CGFloat start = std::fmod(offset + fromPosition, 1);
    // fmod keeps the sign of its input, so negative results are lifted into the range from 0 to 1.
    // An end of 0 means the end of the line and becomes 1.
    if (end < 0) end += 1;
    if (start < 0) start += 1;
    if (end == 0) end = 1;
    if (start == 1) start = 0;
    // The positions differ, so equal wrapped values lie whole turns apart and the full outline is
    // returned.
    if ((start == 0 && end == 1) || start == end) return *this;

    const CGFloat total = length_;
    PathLengthRange ranges[2];
    std::size_t rangeCount = 1;
    // The part runs over the end of the line. From 0.25 to 0.75 with offset 0.5 gives start 0.75
    // and end 0.25, hence the ranges 0 to 0.25 and 0.75 to 1, in the ascending order the walk
    // relies on.
    if (end < start) {
        ranges[0] = {0, end * total};
        ranges[1] = {start * total, total};
        rangeCount = 2;
    } else {
        ranges[0] = {start * total, end * total};
    }

    std::vector<BezierPath> taken;
    std::size_t r = 0;
    CGFloat before = 0;
    std::size_t p = 0;
    while (p < paths_.size() && r < rangeCount) {
        const BezierPath& path = paths_[p];
        const CGFloat s = ranges[r].start;
        const CGFloat e = ranges[r].end;
        const CGFloat after = before + path.length();
        if (after < s) {
            before = after;
            ++p;
            continue;
        }
        if (s <= before && after <= e) {
            taken.push_back(path);
        } else if (path.elements().size() >= 2) {
            // Converts the range to lengths on this path. With paths of 100 and 50, trimming 0.5
            // to 0.9 covers 75 to 135: 75 to 100 of the first and 0 to 35 of the second.
            const CGFloat fromLength = s > before ? s - before : 0;
            const CGFloat toLength = e < after ? e - before : path.length();
            if (fromLength != toLength) {
                std::vector<BezierPath> pieces = path.trim(fromLength, toLength, 0);
                if (!pieces.empty()) taken.push_back(std::move(pieces.front()));
            }
        }
        if (after >= e) {
            // The next range may begin on this same path.
            ++r;
        } else {
            before = after;
            ++p;
        }
    }
    return CompoundBezierPath(std::move(taken));
}

} // namespace tavelo
