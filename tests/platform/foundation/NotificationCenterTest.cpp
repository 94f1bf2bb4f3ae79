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
    center.removeObserver(first);
    seen.clear();
    center.post("a");
    center.post("c");
    EXPECT_EQ(seen, (std::vector<std::string>{"second a"}));
}

TEST(NotificationCenter, ObserversMayChangeTheCentreWhileTheyRun) {
    NotificationCenter center;
    int calls = 0;
    NotificationCenter::ObserverToken self;
    self = center.addObserver("once", [&](const Notification&) {
        ++calls;
        center.removeObserver(self);
        center.addObserver("once", [&](const Notification&) { ++calls; });
    });
    center.post("once");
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

} // namespace
} // namespace tavelo
