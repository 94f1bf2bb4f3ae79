/*
 * Exercises two parts of the C interface from C++: calls made off the main thread, and a content
 * mode with no platform name. Each call returns a status and hands results back through pointers,
 * so the tests check both. A view made by a create call stays valid until a release made on the
 * main thread succeeds.
 */
#include "tavelo/ui/CompatibleAPI.h"

#include <gtest/gtest.h>

#include <thread>

namespace tavelo {
namespace {

struct Released {
    int count = 0;
    // The context is the Released object itself, so counting here shows how many times the
    // interface let go of it.
    static void release(void* context) { ++static_cast<Released*>(context)->count; }
};

void heard(bool, void*) {}

// The C program covers the interface from C; here what a C program cannot easily reach.
TEST(CompatibleAPI, EveryEntryRefusesAnotherThreadAndChangesNothing) {
    TaveloCompatibleAnimationView* view = nullptr;
    ASSERT_EQ(tavelo_view_create_with_frame(TaveloRect{0, 0, 10, 10}, &view), TAVELO_STATUS_OK);
    Released released;
    // The thread is joined before anything is read, so the count and the view are not shared
    // between running threads.
    std::thread([&] {
        TaveloCompatibleAnimationView* other = nullptr;
        EXPECT_EQ(tavelo_view_create_with_frame(TaveloRect{0, 0, 10, 10}, &other), TAVELO_STATUS_NOT_MAIN_THREAD);
        EXPECT_EQ(other, nullptr);
        EXPECT_EQ(tavelo_view_set_loop_animation_count(view, 2), TAVELO_STATUS_NOT_MAIN_THREAD);
        EXPECT_EQ(tavelo_view_play_with_completion(view, heard, &released, Released::release),
                  TAVELO_STATUS_NOT_MAIN_THREAD);
        EXPECT_EQ(tavelo_main_queue_drain(nullptr), TAVELO_STATUS_NOT_MAIN_THREAD);
        EXPECT_EQ(tavelo_view_release(view), TAVELO_STATUS_NOT_MAIN_THREAD);
    }).join();
    // The refused completion was dropped, and its context released, once.
    EXPECT_EQ(released.count, 1);
    // Starts at a value the view cannot be holding here, so a read that wrote nothing would show.
    double count = -1;
    EXPECT_EQ(tavelo_view_loop_animation_count(view, &count), TAVELO_STATUS_OK);
    // Still the initial 0, so the refused call with 2 had no effect.
    EXPECT_EQ(count, 0);
    // Succeeds because the release refused on the other thread left the view alive.
    EXPECT_EQ(tavelo_view_release(view), TAVELO_STATUS_OK);
}

TEST(CompatibleAPI, AContentModeOutsideThePlatformsReachesTheInnerView) {
    TaveloCompatibleAnimationView* view = nullptr;
    ASSERT_EQ(tavelo_view_create_with_frame(TaveloRect{0, 0, 10, 10}, &view), TAVELO_STATUS_OK);
    std::int64_t mode = -1;
    EXPECT_EQ(tavelo_view_content_mode(view, &mode), TAVELO_STATUS_OK);
    // The default is 1, the raw value of aspect fit.
    EXPECT_EQ(mode, 1);
    // One past the platform's highest raw value, 12. It is accepted and read back unchanged.
    EXPECT_EQ(tavelo_view_set_content_mode(view, 13), TAVELO_STATUS_OK);
    EXPECT_EQ(tavelo_view_content_mode(view, &mode), TAVELO_STATUS_OK);
    EXPECT_EQ(mode, 13);
    EXPECT_EQ(tavelo_view_release(view), TAVELO_STATUS_OK);
}

} // namespace
} // namespace tavelo
