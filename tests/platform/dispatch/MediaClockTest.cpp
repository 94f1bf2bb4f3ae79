/*
 * Checks that MediaClock gives exact set times, 10 and after an advance 10.5, and does not run
 * backwards on the system clock.
 */
#include "platform/dispatch/MediaClock.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(MediaClock, TestsSetAndAdvanceIt) {
    MediaClock::set(10);
    EXPECT_EQ(MediaClock::now(), 10);
    MediaClock::advance(0.5);
    EXPECT_EQ(MediaClock::now(), 10.5);
    MediaClock::useSystemClock();
    EXPECT_FALSE(MediaClock::isManual());
    const double a = MediaClock::now();
    EXPECT_LE(a, MediaClock::now());
}

} // namespace
} // namespace tavelo
