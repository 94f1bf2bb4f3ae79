#pragma once

#include <optional>
#include <string_view>

namespace tavelo {

// Seconds on the media clock (platform/dispatch/MediaClock), which tests set and advance.
double CACurrentMediaTime() noexcept;

enum class CAFillMode { removed, forwards, backwards, both };

inline constexpr std::string_view kCAFillModeRemoved = "removed";
inline constexpr std::string_view kCAFillModeForwards = "forwards";
inline constexpr std::string_view kCAFillModeBackwards = "backwards";
inline constexpr std::string_view kCAFillModeBoth = "both";

std::optional<CAFillMode> fillModeFromRaw(std::string_view raw) noexcept;
std::string_view raw(CAFillMode mode) noexcept;

// A repeat count at or above this (the largest finite float) repeats for ever.
inline constexpr float kCARepeatForever = 3.4028235e38f;

// The timing of an animation: how its local time follows its parent's time.
//
// The active period starts at beginTime and lasts the active duration of parent time divided by
// |speed|. Within it the elapsed time e = (parent − beginTime) · |speed| runs from 0 to the
// active duration; the local time is timeOffset + e, or timeOffset − e with a negative speed,
// brought back into the active period, which wraps around: an offset shifts where in its cycles
// the timing starts, never how long it runs, and a finite timing ends on the local time it began
// at. So a negative speed without an offset starts at the far end and runs back to the start.
// Paused (speed 0), the local time stays at the offset. Before and after the period the fill
// mode holds the first and the last sample.
struct CAMediaTiming {
    double beginTime = 0;
    double duration = 0;
    float speed = 1;
    double timeOffset = 0;
    float repeatCount = 0;
    bool autoreverses = false;
    CAFillMode fillMode = CAFillMode::removed;
};

// Where a timing stands at one parent time, when it applies at all.
struct CATimingSample {
    double time = 0;     // iteration time, in [0, duration]
    double progress = 0; // time / duration; 1 at the end of a zero duration
    bool filling = false; // outside the active interval, held by the fill mode
};

// Duration of one cycle: the duration, twice when autoreversing. Never negative or NaN.
double cycleDuration(const CAMediaTiming& timing) noexcept;
// Cycle times the repeat count (0 counts as 1); infinite when endless.
double activeDuration(const CAMediaTiming& timing) noexcept;
bool isEndless(const CAMediaTiming& timing) noexcept;

// The sample at a parent time, or none when the timing does not apply there.
std::optional<CATimingSample> sampleTiming(const CAMediaTiming& timing, double parentTime) noexcept;

// True once the whole active duration has been played. Paused (speed 0) and endless timings
// never finish.
bool hasFinished(const CAMediaTiming& timing, double parentTime) noexcept;

// True inside the active period, ends included.
bool isActive(const CAMediaTiming& timing, double parentTime) noexcept;

} // namespace tavelo
