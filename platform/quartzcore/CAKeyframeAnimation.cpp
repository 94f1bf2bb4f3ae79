#include "platform/quartzcore/CAKeyframeAnimation.hpp"

#include "platform/quartzcore/CALayer.hpp"

#include <algorithm>
#include <cmath>

namespace tavelo {
namespace {

// One keyframe of a path: the point reached and the element that leads to it.
struct PathKey {
    CGPoint point;
    CGPathElement element;
    CGPoint from;
};

// The move-to point and the end of every line and curve. Close elements are left out, so a
// closed motion path does not run back to its first point.
std::vector<PathKey> pathKeys(const CGPath& path) {
    std::vector<PathKey> keys;
    CGPoint current{}, start{};
    for (const CGPathElement& element : path.elements()) {
        switch (element.type) {
        case CGPathElementType::closeSubpath:
            current = start;
            continue;
        case CGPathElementType::moveToPoint:
            start = element.points[0];
            break;
        default:
            break;
        }
        const CGPoint end = element.points[element.pointCount() - 1];
        keys.push_back({end, element, current});
        current = end;
    }
    return keys;
}

CGPoint pointOnElement(const PathKey& key, double t) {
    const auto& p = key.element.points;
    const CGPoint a = key.from;
    const double u = 1 - t;
    switch (key.element.type) {
    case CGPathElementType::addLineToPoint:
        return {a.x + (p[0].x - a.x) * t, a.y + (p[0].y - a.y) * t};
    case CGPathElementType::addQuadCurveToPoint:
        return {u * u * a.x + 2 * u * t * p[0].x + t * t * p[1].x,
                u * u * a.y + 2 * u * t * p[0].y + t * t * p[1].y};
    case CGPathElementType::addCurveToPoint:
        return {u * u * u * a.x + 3 * u * u * t * p[0].x + 3 * u * t * t * p[1].x + t * t * t * p[2].x,
                u * u * u * a.y + 3 * u * u * t * p[0].y + 3 * u * t * t * p[1].y + t * t * t * p[2].y};
    default:
        // A move starts a new subpath: the point jumps at the end of the segment.
        return t >= 1 ? key.point : a;
    }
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

// Paced and cubic modes are accepted and played as linear: the library never asks for them.
// With more key times than keyframes the extra ones are ignored, and the other way round the
// keyframes without a key time; discrete mode reads one key time past the last keyframe (the
// end of its interval). A segment whose end precedes u is never chosen; equal key times make
// the later keyframe win.
CAValue CAKeyframeAnimation::valueAt(double u) const {
    const bool discrete = calculationMode == CACalculationMode::discrete;
    if (path) {
        const auto keys = pathKeys(*path);
        if (keys.empty()) return {};
        const std::size_t spacing = keys.size() - (discrete ? 0 : 1);
        const Position at = locate(keyTimes, keys.size(), spacing, u);
        if (discrete || !at.next) return keys[at.index].point;
        const double local = at.index < timingFunctions.size() && timingFunctions[at.index]
                                 ? timingFunctions[at.index]->evaluate(at.local)
                                 : at.local;
        PathKey segment = keys[*at.next];
        segment.from = keys[at.index].point;
        return pointOnElement(segment, local);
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
