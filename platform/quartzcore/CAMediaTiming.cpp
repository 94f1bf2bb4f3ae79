#include "platform/quartzcore/CAMediaTiming.hpp"

#include "platform/dispatch/MediaClock.hpp"

#include <cmath>
#include <limits>

namespace tavelo {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double nonNegative(double value) noexcept {
    return value > 0 ? value : 0;
}

// Repeat counts of 0, below 0 or NaN play once.
double effectiveRepeatCount(float repeatCount) noexcept {
    return repeatCount > 0 ? static_cast<double>(repeatCount) : 1.0;
}

// The time played into the active period, in the direction of play: (parent − beginTime) ·
// |speed|; always 0 when paused.
double elapsedTime(const CAMediaTiming& timing, double parentTime) noexcept {
    if (timing.speed == 0) {
        return 0;
    }
    return (parentTime - timing.beginTime) * std::abs(static_cast<double>(timing.speed));
}

// `time` brought into one period: [0, period) when `upper` is false, (0, period] when true.
double wrap(double time, double period, bool upper) noexcept {
    double r = std::fmod(time, period);
    if (r < 0) {
        r += period;
    }
    if (upper) {
        return r == 0 ? period : r;
    }
    return r >= period ? 0 : r;
}

// The sample after `elapsed` of the active period. The time offset moves the start within the
// period, which wraps around: local time = timeOffset + elapsed forwards, timeOffset − elapsed
// reversed, so a reversed timing without an offset starts at the far end. A boundary between
// cycles belongs to the cycle being entered in the direction of play, except at the very end of
// the period, which shows the cycle being left.
std::optional<CATimingSample> sampleAt(const CAMediaTiming& timing, double elapsed, bool atEnd, bool filling) noexcept {
    const bool reversed = timing.speed < 0;
    const double cycle = cycleDuration(timing);
    if (cycle == 0) {
        // A zero duration jumps straight to its end, or back to its start when autoreversing.
        const bool end = atEnd != reversed && !timing.autoreverses;
        return CATimingSample{0, end ? 1.0 : 0.0, filling};
    }
    const bool upper = reversed != atEnd;
    double time = timing.timeOffset + (reversed ? -elapsed : elapsed);
    const double active = activeDuration(timing);
    if (std::isfinite(active)) {
        time = wrap(time, active, upper);
    }
    time = wrap(time, cycle, upper);
    if (!std::isfinite(time)) {
        return std::nullopt;
    }
    const double duration = nonNegative(timing.duration);
    if (timing.autoreverses && time > duration) {
        time = 2 * duration - time;
    }
    return CATimingSample{time, time / duration, filling};
}

bool fillsForwards(CAFillMode mode) noexcept {
    return mode == CAFillMode::forwards || mode == CAFillMode::both;
}

bool fillsBackwards(CAFillMode mode) noexcept {
    return mode == CAFillMode::backwards || mode == CAFillMode::both;
}

} // namespace

double CACurrentMediaTime() noexcept {
    return MediaClock::now();
}

std::optional<CAFillMode> fillModeFromRaw(std::string_view raw) noexcept {
    if (raw == kCAFillModeRemoved) return CAFillMode::removed;
    if (raw == kCAFillModeForwards) return CAFillMode::forwards;
    if (raw == kCAFillModeBackwards) return CAFillMode::backwards;
    if (raw == kCAFillModeBoth) return CAFillMode::both;
    return std::nullopt;
}

std::string_view raw(CAFillMode mode) noexcept {
    switch (mode) {
    case CAFillMode::forwards: return kCAFillModeForwards;
    case CAFillMode::backwards: return kCAFillModeBackwards;
    case CAFillMode::both: return kCAFillModeBoth;
    case CAFillMode::removed: break;
    }
    return kCAFillModeRemoved;
}

double cycleDuration(const CAMediaTiming& timing) noexcept {
    return nonNegative(timing.duration) * (timing.autoreverses ? 2 : 1);
}

bool isEndless(const CAMediaTiming& timing) noexcept {
    return timing.repeatCount >= kCARepeatForever;
}

double activeDuration(const CAMediaTiming& timing) noexcept {
    const double cycle = cycleDuration(timing);
    if (cycle == 0) {
        return 0;
    }
    if (isEndless(timing)) {
        return kInfinity;
    }
    return cycle * effectiveRepeatCount(timing.repeatCount);
}

std::optional<CATimingSample> sampleTiming(const CAMediaTiming& timing, double parentTime) noexcept {
    const double elapsed = elapsedTime(timing, parentTime);
    if (std::isnan(elapsed)) {
        return std::nullopt;
    }
    const double active = activeDuration(timing);
    if (elapsed < 0) {
        return fillsBackwards(timing.fillMode) ? sampleAt(timing, 0, false, true) : std::nullopt;
    }
    if (elapsed > active) {
        return fillsForwards(timing.fillMode) ? sampleAt(timing, active, true, true) : std::nullopt;
    }
    if (std::isinf(elapsed)) {
        return std::nullopt;
    }
    return sampleAt(timing, elapsed, elapsed == active, false);
}

bool isActive(const CAMediaTiming& timing, double parentTime) noexcept {
    const double elapsed = elapsedTime(timing, parentTime);
    return elapsed >= 0 && elapsed <= activeDuration(timing) && !std::isinf(elapsed);
}

bool hasFinished(const CAMediaTiming& timing, double parentTime) noexcept {
    const double active = activeDuration(timing);
    if (timing.speed == 0 || std::isinf(active)) {
        return false;
    }
    return elapsedTime(timing, parentTime) >= active;
}

} // namespace tavelo
