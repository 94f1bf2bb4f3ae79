#pragma once

#include "tavelo/core/BezierPath.hpp"

#include <vector>

namespace tavelo {

// Several outlines with one length (the sum of theirs where the library builds one).
class CompoundBezierPath {
public:
    CompoundBezierPath() = default;
    explicit CompoundBezierPath(BezierPath path);
    explicit CompoundBezierPath(std::vector<BezierPath> paths);
    CompoundBezierPath(std::vector<BezierPath> paths, CGFloat length)
        : paths_(std::move(paths)), length_(length) {}

    const std::vector<BezierPath>& paths() const noexcept { return paths_; }
    CGFloat length() const noexcept { return length_; }

    // The part between two fractions of the length, moved by `offset` (a fraction too) and
    // wrapped: either of every path on its own (`trimSimultaneously`) or along the paths one
    // after another.
    CompoundBezierPath trim(CGFloat fromPosition, CGFloat toPosition, CGFloat offset,
                            bool trimSimultaneously) const;

    friend bool operator==(const CompoundBezierPath&, const CompoundBezierPath&) = default;

private:
    std::vector<BezierPath> paths_;
    CGFloat length_ = 0;
};

} // namespace tavelo
