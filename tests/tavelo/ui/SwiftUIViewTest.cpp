/*
 * Checks what a hosted value passes to its configurations on each update, and how type-erased
 * values compare. Storage is carried from one update to the next, so a configuration sees the
 * value given the time before; the first update of a host has no earlier one and sees its own. The
 * assertions at the top are settled at compile time and stop the build if the view no longer meets
 * a concept.
 */
#include "tavelo/ui/SwiftUIView.hpp"

#include "tavelo/ui/AnyEquatable.hpp"
#include "tests/tavelo/ui/HostedContent.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo {
namespace {

using test::Hosted;
using test::Hosting;

static_assert(UIViewConfiguringSwiftUIView<Hosting>);
static_assert(ViewProviding<Hosting::ConfigurationContext>);
static_assert(SizingUIViewRepresentable<Hosting>);

TEST(SwiftUIViewTest, ConfigurationsRunOncePerUpdateInOrderWithThePreviousStorage) {
    std::vector<std::string> log;
    const auto configurations = [&] {
        std::vector<Hosting::Configuration> list;
        for (const char* name : {"a", "b"}) {
            // The name is captured by value because the loop variable is gone by the time the host
            // runs this; log is captured by reference to collect the entries.
            list.push_back([&log, name](const Hosting::ConfigurationContext& context) {
                log.push_back(std::string(name) + " " + std::to_string(context.oldStorage) + " " +
                              (context.providedView() == context.container->content() ? "content" : "?"));
            });
        }
        return list;
    };
    Hosted hosted(CGSize(10, 10), SwiftUIMeasurementContainerStrategy::automatic);
    log.clear();
    hosted.update(SwiftUIMeasurementContainerStrategy::automatic, configurations(), 5);
    // The 0 comes from the update that the Hosted constructor ran with its default storage; the 5
    // given here shows up only in the next update.
    EXPECT_EQ(log, (std::vector<std::string>{"a 0 content", "b 0 content"}));

    log.clear();
    hosted.update(SwiftUIMeasurementContainerStrategy::automatic, configurations(), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"a 5 content", "b 5 content"}));
    EXPECT_EQ(hosted.makes, 1);
}

TEST(SwiftUIViewTest, TheFirstUpdateSeesTheStorageAsItsOldStorage) {
    HostingController host;
    std::vector<int> seen;
    host.update(Hosting({[&](const Hosting::ConfigurationContext& context) { seen.push_back(context.oldStorage); }},
                        SwiftUIMeasurementContainerStrategy::automatic, 3,
                        [] { return UIView::make<test::SizedContent>(CGSize()); }));
    EXPECT_EQ(seen, (std::vector<int>{3}));
}

TEST(AnyEquatableTest, EqualOnlyForTheSameTypeAndEqualValues) {
    struct Case {
        const char* name;
        AnyEquatable a;
        AnyEquatable b;
        bool equal;
    };
    // In plain C++ 1 == 1.0 holds, but int and double are different types, so the erased values
    // must differ.
    const Case cases[] = {
        {"1 and 1.0", AnyEquatable(1), AnyEquatable(1.0), false},
        {"equal texts", AnyEquatable(std::string("x")), AnyEquatable(std::string("x")), true},
        {"different texts", AnyEquatable(std::string("x")), AnyEquatable(std::string("y")), false},
        {"an integer and a text", AnyEquatable(1), AnyEquatable(std::string("1")), false},
        {"equal integers", AnyEquatable(2), AnyEquatable(2), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // Swapping the operands must not change the answer.
        EXPECT_EQ(c.b == c.a, c.equal) << c.name;
    }
}

} // namespace
} // namespace tavelo
