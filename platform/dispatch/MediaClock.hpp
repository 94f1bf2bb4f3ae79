#pragma once

namespace tavelo {

// The clock behind CACurrentMediaTime(): seconds on a monotonic clock, or a time that tests set
// and advance. Once a test sets the time, the clock stays manual until useSystemClock().
class MediaClock {
public:
    static double now() noexcept;
    static void set(double seconds) noexcept;
    static void advance(double seconds) noexcept;
    static void useSystemClock() noexcept;
    static bool isManual() noexcept;
};

} // namespace tavelo
