/*
 * Turns a path into segments of known arc length, then answers questions about the path by
 * distance. The constructor makes one pass over the elements and fills the segment and subpath
 * lists, which the const queries only read. A query finds the segments that cover a distance, has
 * parameterAt turn the length into a curve parameter, and computes points or partial curves from
 * it. Both trimmed and dashed build their output through appendPiece.
 */
#include "platform/coregraphics/CGPathMeasure.hpp"

#include <algorithm>
#include <cmath>

namespace tavelo {
namespace {

// Samples per curve for its length table.
constexpr int kCurveSamples = 32;

CGPoint lerp(CGPoint a, CGPoint b, CGFloat t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

CGPoint cubicAt(const CGPoint (&p)[4], CGFloat t) {
    const CGFloat u = 1 - t;
    const CGFloat a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

// The part [t0, t1] of a cubic, by two de Casteljau splits.
void subCubic(const CGPoint (&p)[4], CGFloat t0, CGFloat t1, CGPoint (&out)[4]) {
    auto splitLeft = [](const CGPoint (&q)[4], CGFloat t, CGPoint (&r)[4]) {
        const CGPoint a = lerp(q[0], q[1], t), b = lerp(q[1], q[2], t), c = lerp(q[2], q[3], t);
        const CGPoint d = lerp(a, b, t), e = lerp(b, c, t);
        r[0] = q[0], r[1] = a, r[2] = d, r[3] = lerp(d, e, t);
    };
    auto splitRight = [](const CGPoint (&q)[4], CGFloat t, CGPoint (&r)[4]) {
        const CGPoint a = lerp(q[0], q[1], t), b = lerp(q[1], q[2], t), c = lerp(q[2], q[3], t);
        const CGPoint d = lerp(a, b, t), e = lerp(b, c, t);
        r[0] = lerp(d, e, t), r[1] = e, r[2] = c, r[3] = q[3];
    };
    // The first cut keeps [0, t1], so t0 must be rescaled to that shorter curve: for the part
    // [0.25, 0.5] the second cut is at 0.25 / 0.5 = 0.5. With t1 at 0 the left part is a single
    // point, and the guard avoids dividing by zero.
    CGPoint left[4];
    splitLeft(p, t1, left);
    splitRight(left, t1 > 0 ? t0 / t1 : 0, out);
}

} // namespace

CGPathMeasure::CGPathMeasure(const CGPath& path) {
    CGPoint current{}, start{};
    bool open = false;
    // Adds to the newest subpath, so beginSubpath must have run first. Each segment starts at the
    // length summed so far, which keeps the starts in ascending order for the binary search in
    // point().
    auto addSegment = [&](const CGPoint (&p)[4], bool curve) {
        Segment s;
        std::copy(std::begin(p), std::end(p), s.p);
        s.curve = curve;
        s.subpath = subpaths_.size() - 1;
        s.start = length_;
        // A curve's length is approximated by the sum of its chords. Entry i of the table is the
        // length up to parameter i / 32, which parameterAt later reads backwards.
        if (curve) {
            s.table.reserve(kCurveSamples + 1);
            s.table.push_back(0);
            CGPoint prev = p[0];
            for (int i = 1; i <= kCurveSamples; ++i) {
                const CGPoint q = cubicAt(p, CGFloat(i) / kCurveSamples);
                s.table.push_back(s.table.back() + std::hypot(q.x - prev.x, q.y - prev.y));
                prev = q;
            }
            s.length = s.table.back();
        } else {
            s.length = std::hypot(p[3].x - p[0].x, p[3].y - p[0].y);
        }
        // An infinite or NaN length would spread through length_ into the start of every later
        // segment, so it counts as zero.
        if (!std::isfinite(s.length)) s.length = 0;
        length_ += s.length;
        subpaths_.back().length += s.length;
        segments_.push_back(std::move(s));
        subpaths_.back().end = segments_.size();
    };
    auto beginSubpath = [&](CGPoint at) {
        // Both indices begin at the next segment, so a move with nothing drawn after it leaves an
        // empty subpath (first == end).
        subpaths_.push_back({length_, 0, false, segments_.size(), segments_.size()});
        start = current = at;
        open = true;
    };
    for (const CGPathElement& e : path.elements()) {
        if (e.type == CGPathElementType::moveToPoint) {
            beginSubpath(e.points[0]);
            continue;
        }
        if (e.type == CGPathElementType::closeSubpath) {
            if (!open) continue;
            // The closing line is added even when its length is zero. The last segment of a closed
            // subpath is therefore the closing one, as appendPiece expects.
            const CGPoint line[4] = {current, current, start, start};
            addSegment(line, false);
            subpaths_.back().closed = true;
            current = start;
            open = false;
            continue;
        }
        // Drawing may go on after a close without a move; the new subpath then begins where the
        // closed one started.
        if (!open) beginSubpath(current);
        switch (e.type) {
        case CGPathElementType::addLineToPoint: {
            const CGPoint line[4] = {current, current, e.points[0], e.points[0]};
            addSegment(line, false);
            current = e.points[0];
            break;
        }
        case CGPathElementType::addQuadCurveToPoint: {
            const CGPoint c = e.points[0], to = e.points[1];
            // The same curve raised to a cubic: each control lies two thirds of the way from its
            // end to the quadratic control. With x values 0, 3, 6 the cubic gets 0, 2, 4, 6.
            const CGPoint cubic[4] = {current, lerp(current, c, 2.0 / 3), lerp(to, c, 2.0 / 3), to};
            addSegment(cubic, true);
            current = to;
            break;
        }
        case CGPathElementType::addCurveToPoint: {
            const CGPoint cubic[4] = {current, e.points[0], e.points[1], e.points[2]};
            addSegment(cubic, true);
            current = e.points[2];
            break;
        }
        default: break;
        }
    }
}

CGFloat CGPathMeasure::parameterAt(const Segment& s, CGFloat distance) const noexcept {
    if (s.length <= 0) return 0;
    if (!s.curve) return std::clamp(distance / s.length, CGFloat(0), CGFloat(1));
    // Finds the first entry not below the distance and interpolates from the one before it. If
    // entries 2 and 3 are 10 and 14, a distance of 11 gives f = 0.25 and the parameter 2.25 / 32.
    const auto it = std::lower_bound(s.table.begin(), s.table.end(), distance);
    if (it == s.table.begin()) return 0;
    if (it == s.table.end()) return 1;
    const std::size_t i = std::size_t(it - s.table.begin());
    const CGFloat span = s.table[i] - s.table[i - 1];
    const CGFloat f = span > 0 ? (distance - s.table[i - 1]) / span : 0;
    return (CGFloat(i - 1) + f) / kCurveSamples;
}

CGPoint CGPathMeasure::point(CGFloat distance) const noexcept {
    if (segments_.empty()) return {};
    if (std::isnan(distance)) distance = 0;
    // The last segment that starts at or before the distance.
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), distance,
                                        [](CGFloat d, const Segment& s) { return d < s.start; });
    // A distance on a joint belongs to the later segment: with starts 0 and 10, a distance of 10
    // picks the second at parameter 0. A negative distance falls back to the first segment.
    const Segment& s = after == segments_.begin() ? segments_.front() : *std::prev(after);
    const CGFloat t = parameterAt(s, distance - s.start);
    return s.curve ? cubicAt(s.p, t) : lerp(s.p[0], s.p[3], t);
}

void CGPathMeasure::appendPiece(CGMutablePath& into, const Subpath& sub, CGFloat from, CGFloat to) const {
    if (sub.first == sub.end) return;
    if (sub.closed && from <= sub.start && to >= sub.start + sub.length) {
        into.move(segments_[sub.first].p[0]);
        // The loop leaves out the last segment because closeSubpath draws that line itself, giving
        // a real join instead of two loose ends.
        for (std::size_t i = sub.first; i + 1 < sub.end; ++i) {
            const Segment& s = segments_[i];
            if (s.curve) into.addCurve(s.p[3], s.p[1], s.p[2]);
            else into.addLine(s.p[3]);
        }
        into.closeSubpath();
        return;
    }
    bool started = false;
    for (std::size_t i = sub.first; i < sub.end; ++i) {
        const Segment& s = segments_[i];
        // a and b are the wanted range measured from this segment's own start and cut to its
        // extent.
        const CGFloat a = std::max(from - s.start, CGFloat(0));
        const CGFloat b = std::min(to - s.start, s.length);
        // b < a means that the range misses this segment. An empty range is kept only as the first
        // piece, so a zero-length dash still yields a move and a line to the same point, while
        // joints add no extra pieces.
        if (b < a || (started && b == a)) continue;
        const CGFloat t0 = parameterAt(s, a), t1 = parameterAt(s, b);
        if (s.curve) {
            CGPoint part[4];
            subCubic(s.p, t0, t1, part);
            if (!started) into.move(part[0]);
            into.addCurve(part[3], part[1], part[2]);
        } else {
            if (!started) into.move(lerp(s.p[0], s.p[3], t0));
            into.addLine(lerp(s.p[0], s.p[3], t1));
        }
        started = true;
    }
}

CGPathRef CGPathMeasure::trimmed(CGFloat from, CGFloat to) const {
    CGMutablePath out;
    for (const Subpath& sub : subpaths_) {
        // A reversed range passes this test for some subpaths but draws nothing, as each segment
        // then has b < a. The result is an empty path, not null.
        if (sub.start + sub.length < from || sub.start > to) continue;
        appendPiece(out, sub, from, to);
    }
    return out.copy();
}

CGPathRef CGPathMeasure::dashed(CGFloat phase, std::span<const CGFloat> lengths, CGFloat from, CGFloat to) const {
    if (lengths.empty() || !std::isfinite(phase)) return nullptr;
    std::vector<CGFloat> pattern(lengths.begin(), lengths.end());
    // Dashes sit at even indices and gaps at odd ones, which needs an even count: {4, 2, 1}
    // becomes 4 on, 2 off, 1 on, 4 off, 2 on, 1 off.
    if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), lengths.begin(), lengths.end());
    CGFloat period = 0;
    for (CGFloat l : pattern) {
        if (!std::isfinite(l) || l < 0) return nullptr;
        period += l;
    }
    // Lengths that are each finite can still add up to infinity: the walk below would then never
    // advance.
    if (!(period > 0) || !std::isfinite(period)) return nullptr;
    // Estimated before any dash is built: a length of 100 with {6, 4} is 10 periods of one dash
    // each.
    double dashes = 0;
    for (const Subpath& sub : subpaths_) dashes += std::ceil(sub.length / period) * double(pattern.size()) / 2;
    if (dashes > kMaxDashes) return nullptr;
    // fmod keeps the sign of the phase, so a negative one is moved up by a period: -3 with period
    // 10 becomes 7.
    CGFloat offset = std::fmod(phase, period);
    if (offset < 0) offset += period;
    CGMutablePath out;
    for (const Subpath& sub : subpaths_) {
        if (sub.first == sub.end) continue;
        // The walk starts up to one period before the subpath. With {6, 4}, phase 2 and a subpath
        // from 0 to 10, the dashes -2..4 and 8..14 are cut to 0..4 and 8..10.
        CGFloat pos = sub.start - offset;
        for (std::size_t i = 0; pos <= sub.start + sub.length; i = (i + 1) % pattern.size()) {
            const CGFloat end = pos + pattern[i];
            if (i % 2 == 0) {
                const CGFloat a = std::max({pos, sub.start, from}), b = std::min({end, sub.start + sub.length, to});
                // The subpath is passed as not closed, so a dash that covers all of it stays an
                // open piece.
                if (a <= b && end >= sub.start) appendPiece(out, {sub.start, sub.length, false, sub.first, sub.end}, a, b);
            }
            pos = end;
        }
    }
    return out.copy();
}

} // namespace tavelo
