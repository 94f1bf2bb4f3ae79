#include "platform/quartzcore/CAKeyframeAnimation.hpp"

#include "platform/coregraphics/CGPathMeasure.hpp"
#include "platform/quartzcore/CALayer.hpp"

#include <algorithm>
#include <cmath>

namespace tavelo {
namespace {

CGPoint lerp(CGPoint a, CGPoint b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// How a motion path reaches one of its keyframes: by a move (a jump), a line or a cubic curve
// (a quadratic one raised to a cubic), ending at the keyframe's point.
struct Step {
    CGPathElementType type;
    CGPoint control1, control2, end;
};

// A curve is straight when each three neighbouring points of it span a triangle of less than
// 0.025 in area (the cross product, twice the area, below 0.05).
bool isStraight(CGPoint from, const Step& step) {
    const auto cross = [](CGPoint a, CGPoint b, CGPoint c) {
        return a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y);
    };
    return std::abs(cross(from, step.control1, step.control2)) < 0.05 &&
           std::abs(cross(step.control1, step.control2, step.end)) < 0.05;
}

// The lengths along a curve from `from`; none for a straight one, which is travelled as a line.
std::optional<CGPathMeasure> curveLengths(CGPoint from, const Step& step) {
    if (step.type != CGPathElementType::addCurveToPoint || isStraight(from, step)) return std::nullopt;
    CGMutablePath curve;
    curve.move(from);
    curve.addCurve(step.end, step.control1, step.control2);
    return CGPathMeasure(curve);
}

// Where progress u falls among `count` keyframes: the last keyframe i whose key time is at or
// below u (NaN key times are skipped, so key times need not ascend), and the next usable
// keyframe j after it with the local progress between them. Without key times the keyframes
// are spread evenly over `spacing` intervals.
struct Position {
    std::size_t index = 0;
    std::optional<std::size_t> next;
    double local = 0;
};

Position locate(const std::vector<double>& keyTimes, std::size_t count, std::size_t spacing,
                double u) {
    auto keyTime = [&](std::size_t i) {
        if (keyTimes.empty()) return spacing == 0 ? 0.0 : static_cast<double>(i) / spacing;
        return keyTimes[i];
    };
    const std::size_t usable = keyTimes.empty() ? count : std::min(count, keyTimes.size());
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < usable; ++i) {
        const double k = keyTime(i);
        if (!std::isnan(k) && k <= u) found = i;
    }
    if (!found) return {};
    Position position{*found, std::nullopt, 0};
    for (std::size_t j = *found + 1; j < usable; ++j) {
        const double k = keyTime(j);
        if (std::isnan(k)) continue;
        // Every later key time is above u, so the segment has a positive length.
        const double begin = keyTime(*found);
        position.next = j;
        position.local = (u - begin) / (k - begin);
        break;
    }
    return position;
}

} // namespace

// The keyframes of a motion path, each with the step that reaches it and the lengths of a curve
// reached from the keyframe before: the move-to point and the end of every line and curve. Close
// elements are left out, so a closed motion path does not run back to its first point.
struct CAKeyframeAnimation::Motion {
    struct Key {
        Step step;
        std::optional<CGPathMeasure> lengths;
    };
    std::vector<Key> keys;

    explicit Motion(const CGPath& path) {
        for (const CGPathElement& element : path.elements()) {
            const CGPoint from = keys.empty() ? CGPoint{} : keys.back().step.end;
            const auto& p = element.points;
            Step step{element.type, {}, {}, {}};
            switch (element.type) {
            case CGPathElementType::closeSubpath: continue;
            case CGPathElementType::addQuadCurveToPoint:
                step = {CGPathElementType::addCurveToPoint, lerp(from, p[0], 2.0 / 3), lerp(p[1], p[0], 2.0 / 3), p[1]};
                break;
            case CGPathElementType::addCurveToPoint: step = {element.type, p[0], p[1], p[2]}; break;
            default: step.end = p[0]; break;
            }
            keys.push_back({step, curveLengths(from, step)});
        }
    }

    // The point at local progress t of the segment from keyframe i to keyframe j. That is the
    // next one unless key times skipped some (NaN), and then a curve is measured from i's point.
    CGPoint point(std::size_t i, std::size_t j, double t) const {
        const Key& key = keys[j];
        const CGPoint from = keys[i].step.end;
        // A move starts a new subpath: the point jumps at the end of the segment.
        if (key.step.type == CGPathElementType::moveToPoint) return t >= 1 ? key.step.end : from;
        const std::optional<CGPathMeasure> skipping = j == i + 1 ? std::nullopt : curveLengths(from, key.step);
        const std::optional<CGPathMeasure>& lengths = j == i + 1 ? key.lengths : skipping;
        return lengths ? lengths->point(t * lengths->length()) : lerp(from, key.step.end, t);
    }
};

std::optional<CACalculationMode> calculationModeFromRaw(std::string_view raw) noexcept {
    if (raw == kCAAnimationLinear) return CACalculationMode::linear;
    if (raw == kCAAnimationDiscrete) return CACalculationMode::discrete;
    if (raw == kCAAnimationPaced) return CACalculationMode::paced;
    if (raw == kCAAnimationCubic) return CACalculationMode::cubic;
    if (raw == kCAAnimationCubicPaced) return CACalculationMode::cubicPaced;
    return std::nullopt;
}

std::string_view raw(CACalculationMode mode) noexcept {
    switch (mode) {
    case CACalculationMode::discrete: return kCAAnimationDiscrete;
    case CACalculationMode::paced: return kCAAnimationPaced;
    case CACalculationMode::cubic: return kCAAnimationCubic;
    case CACalculationMode::cubicPaced: return kCAAnimationCubicPaced;
    case CACalculationMode::linear: break;
    }
    return kCAAnimationLinear;
}

std::shared_ptr<CAKeyframeAnimation> CAKeyframeAnimation::make(std::string keyPath) {
    return std::make_shared<CAKeyframeAnimation>(std::move(keyPath));
}

std::shared_ptr<CAAnimation> CAKeyframeAnimation::copy() const {
    return std::make_shared<CAKeyframeAnimation>(*this);
}

void CAKeyframeAnimation::setPath(CGPathRef path) {
    motion_ = path ? std::make_shared<const Motion>(*path) : nullptr;
    path_ = std::move(path);
}

// Paced and cubic modes are accepted and played as linear: the library never asks for them.
// With more key times than keyframes the extra ones are ignored, and the other way round the
// keyframes without a key time; discrete mode reads one key time past the last keyframe (the
// end of its interval). A segment whose end precedes u is never chosen; equal key times make
// the later keyframe win.
CAValue CAKeyframeAnimation::valueAt(double u) const {
    const bool discrete = calculationMode == CACalculationMode::discrete;
    if (motion_) {
        const auto& keys = motion_->keys;
        if (keys.empty()) return {};
        const std::size_t spacing = keys.size() - (discrete ? 0 : 1);
        const Position at = locate(keyTimes, keys.size(), spacing, u);
        if (discrete || !at.next) return keys[at.index].step.end;
        const double local = at.index < timingFunctions.size() && timingFunctions[at.index]
                                 ? timingFunctions[at.index]->evaluate(at.local)
                                 : at.local;
        return motion_->point(at.index, *at.next, local);
    }
    if (values.empty()) return {};
    const std::size_t spacing = values.size() - (discrete ? 0 : 1);
    const Position at = locate(keyTimes, values.size(), spacing, u);
    if (discrete || !at.next) return values[at.index];
    const double local = at.index < timingFunctions.size() && timingFunctions[at.index]
                             ? timingFunctions[at.index]->evaluate(at.local)
                             : at.local;
    return CAValueInterpolate(values[at.index], values[*at.next], local);
}

void CAKeyframeAnimation::applySample(const CATimingSample&, double progress,
                                      CALayer& presentation) const {
    CAValue value = valueAt(progress);
    if (!value.isNil()) {
        write(std::move(value), presentation);
    }
}

} // namespace tavelo
