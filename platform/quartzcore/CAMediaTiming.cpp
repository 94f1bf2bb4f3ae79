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

// Reversed and endless without an offset: every cycle is played from its end.
bool isEndlessReversed(const CAMediaTiming& timing) noexcept {
    return timing.speed < 0 && timing.timeOffset == 0 && std::isinf(activeDuration(timing));
}

// The sample at iteration time `time` within a cycle, mirrored in the reversed half.
CATimingSample sampleInCycle(const CAMediaTiming& timing, double time, bool filling) noexcept {
    const double duration = nonNegative(timing.duration);
    if (timing.autoreverses && time > duration) {
        time = 2 * duration - time;
    }
    return {time, time / duration, filling};
}

// The final state: the end of the last (possibly partial) iteration.
CATimingSample finalState(const CAMediaTiming& timing, bool filling) noexcept {
    const double cycle = cycleDuration(timing);
    if (cycle == 0) {
        // A zero duration jumps straight to its end, or back to its start when autoreversing.
        return {0, timing.autoreverses ? 0.0 : 1.0, filling};
    }
    const double active = activeDuration(timing);
    const double cycles = active / cycle;
    const double fraction = cycles - std::floor(cycles);
    return sampleInCycle(timing, fraction == 0 ? cycle : fraction * cycle, filling);
}

CATimingSample startState(const CAMediaTiming& timing) noexcept {
    if (cycleDuration(timing) == 0) {
        return {0, 0, true};
    }
    return sampleInCycle(timing, 0, true);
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

double localTime(const CAMediaTiming& timing, double parentTime) noexcept {
    if (timing.speed == 0) {
        return timing.timeOffset;
    }
    double time = (parentTime - timing.beginTime) * timing.speed + timing.timeOffset;
    if (timing.speed < 0 && timing.timeOffset == 0) {
        const double active = activeDuration(timing);
        if (std::isfinite(active)) {
            time += active;
        }
    }
    return time;
}

std::optional<CATimingSample> sampleTiming(const CAMediaTiming& timing, double parentTime) noexcept {
    const double time = localTime(timing, parentTime);
    if (std::isnan(time)) {
        return std::nullopt;
    }
    const double cycle = cycleDuration(timing);
    if (isEndlessReversed(timing)) {
        if (time > 0) {
            // Before its begin time: it holds the state it will start from.
            return fillsForwards(timing.fillMode)
                       ? std::optional(sampleInCycle(timing, cycle, true))
                       : std::nullopt;
        }
        if (std::isinf(time)) {
            return std::nullopt;
        }
        return sampleInCycle(timing, std::fmod(time, cycle) + cycle, false);
    }
    const double active = activeDuration(timing);
    if (std::isinf(time) && std::isinf(active)) {
        return time < 0 && fillsBackwards(timing.fillMode) ? std::optional(startState(timing))
                                                           : std::nullopt;
    }
    if (time < 0) {
        return fillsBackwards(timing.fillMode) ? std::optional(startState(timing)) : std::nullopt;
    }
    if (time > active) {
        return fillsForwards(timing.fillMode) ? std::optional(finalState(timing, true))
                                              : std::nullopt;
    }
    if (time == active) {
        return finalState(timing, false);
    }
    return sampleInCycle(timing, std::fmod(time, cycle), false);
}

bool isActive(const CAMediaTiming& timing, double parentTime) noexcept {
    const double time = localTime(timing, parentTime);
    if (isEndlessReversed(timing)) {
        return time <= 0 && !std::isinf(time);
    }
    return time >= 0 && time <= activeDuration(timing);
}

bool hasFinished(const CAMediaTiming& timing, double parentTime) noexcept {
    const double active = activeDuration(timing);
    if (timing.speed == 0 || std::isinf(active)) {
        return false;
    }
    const double time = localTime(timing, parentTime);
    return timing.speed > 0 ? time >= active : time <= 0;
}

} // namespace tavelo
