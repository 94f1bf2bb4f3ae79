/*
 * Tests a notification centre that calls the observers registered under a posted name, in the
 * order they were added. Observers are removed either by passing the token from addObserver to
 * removeObserver, or by an Observation from observe, which removes its observer when it is reset,
 * reassigned or destroyed. Handlers run before post returns, so the tests can check their counters
 * right after it.
 */
#include "platform/foundation/NotificationCenter.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tavelo {
namespace {

TEST(NotificationCenter, DeliversToObserversOfTheNameInOrder) {
    NotificationCenter center;
    std::vector<std::string> seen;
    auto first = center.addObserver("a", [&](const Notification& n) { seen.push_back("first " + n.name); });
    center.addObserver("b", [&](const Notification& n) { seen.push_back("other " + n.name); });
    center.addObserver("a", [&](const Notification& n) { seen.push_back("second " + n.name); });
    center.post("a");
    EXPECT_EQ(seen, (std::vector<std::string>{"first a", "second a"}));
    center.removeObserver(first);
    // Removing with a used token is harmless and leaves the second observer in place.
    center.removeObserver(first);
    seen.clear();
    center.post("a");
    center.post("c");
    EXPECT_EQ(seen, (std::vector<std::string>{"second a"}));
}

TEST(NotificationCenter, ObserversMayChangeTheCentreWhileTheyRun) {
    NotificationCenter center;
    int calls = 0;
    // Declared before the handler, which captures it by reference and reads it only once post
    // runs, after the assignment.
    NotificationCenter::ObserverToken self;
    self = center.addObserver("once", [&](const Notification&) {
        ++calls;
        center.removeObserver(self);
        center.addObserver("once", [&](const Notification&) { ++calls; });
    });
    center.post("once");
    // The observer added during the post is not called by that same post. The next one reaches
    // only it, since the first has removed itself.
    EXPECT_EQ(calls, 1);
    center.post("once");
    EXPECT_EQ(calls, 2);
}

TEST(NotificationCenter, PostsFromManyThreads) {
    NotificationCenter center;
    std::atomic<int> calls = 0;
    center.addObserver("n", [&](const Notification&) { ++calls; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 100; ++j) {
                center.post("n");
                // Changes the list for "n" while other threads post to it. The extra handler
                // counts nothing, so the total stays 4 * 100 = 400.
                center.removeObserver(center.addObserver("n", [](const Notification&) {}));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(calls, 400);
    EXPECT_EQ(NotificationCenter::defaultCenter(), NotificationCenter::defaultCenter());
}

TEST(NotificationCenter, AnObservationRemovesItsObserverWhenDestroyed) {
    auto center = std::make_shared<NotificationCenter>();
    int calls = 0;
    {
        NotificationCenter::Observation outer;
        {
            auto inner = center->observe("n", [&](const Notification&) { ++calls; });
            center->post("n");
            outer = std::move(inner);
            EXPECT_FALSE(inner.isActive());
        }
        // The moved-from observation removed nothing.
        center->post("n");
        EXPECT_EQ(calls, 2);
        // The count goes from 2 to 12. Had the old observer stayed, the next post would give 13.
        outer = center->observe("n", [&](const Notification&) { calls += 10; });
        center->post("n");
        EXPECT_EQ(calls, 12) << "assigning removed the observer held before";
    }
    center->post("n");
    EXPECT_EQ(calls, 12);
}

TEST(NotificationCenter, AnObservationMayOutliveItsCentre) {
    auto center = std::make_shared<NotificationCenter>();
    auto observation = center->observe("n", [](const Notification&) {});
    center.reset();
    observation.reset();
    EXPECT_FALSE(observation.isActive());
}

TEST(NotificationCenter, ObservingNeedsACentreHeldBySharedPointer) {
    NotificationCenter center;
    // Here the centre is a plain local object. addObserver works on such a centre, as the tests
    // above show, but observe throws.
    EXPECT_THROW((void)center.observe("n", [](const Notification&) {}), std::logic_error);
}

} // namespace
} // namespace tavelo
