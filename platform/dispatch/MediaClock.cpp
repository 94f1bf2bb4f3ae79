/*
 * Two process-wide atomics drive the clock: a flag picks between the steady clock and a stored
 * time.
 */
#include "platform/dispatch/MediaClock.hpp"

#include <atomic>
#include <chrono>

namespace tavelo {
namespace {

std::atomic<bool> manual{false};
std::atomic<double> manualTime{0.0};

double systemSeconds() noexcept {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

double MediaClock::now() noexcept {
    return manual.load() ? manualTime.load() : systemSeconds();
}

void MediaClock::set(double seconds) noexcept {
    // The time goes in before the flag, so a reader that sees the flag newly set does not get the
    // older time.
    manualTime.store(seconds);
    manual.store(true);
}

void MediaClock::advance(double seconds) noexcept {
    if (!manual.load()) {
        set(systemSeconds());
    }
    double current = manualTime.load();
    // A failed exchange reloads current, so concurrent advances add up.
    while (!manualTime.compare_exchange_weak(current, current + seconds)) {
    }
}

void MediaClock::useSystemClock() noexcept {
    manual.store(false);
}

bool MediaClock::isManual() noexcept {
    return manual.load();
}

} // namespace tavelo
