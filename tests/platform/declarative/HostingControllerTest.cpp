/*
 * Drives a HostingController through update, tick, layout, appear and disappear, and reads the
 * outcome from a Log that the test views write to. Probe describes a hosted UIView and logs its
 * coordinator, make, update and size calls, so the order and number of lines show what the host
 * did. Update and tick evaluate views and keep coordinators and state for as long as an identity
 * stays; layout then asks for sizes and sets frames, repeating while the hosted view invalidates
 * itself. The views keep bare pointers to the log and callbacks, which have to outlive the host's
 * use of them.
 */
#include "platform/declarative/HostingController.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo {
namespace {

struct Log {
    std::vector<std::string> lines;
    int coordinators = 0;
};

// A hosted view that asks for its size again once each time its bounds change, or at every
// layout pass, which it then asks for again.
class SettlingView : public UIView {
public:
    bool alwaysInvalidates = false;
    // No size laid out here is negative, so the first layout counts as a change and invalidates
    // once.
    CGSize lastBounds{-1, -1};
    void layoutSubviews() override {
        UIView::layoutSubviews();
        if (alwaysInvalidates || !(bounds().size == lastBounds)) {
            lastBounds = bounds().size;
            invalidateIntrinsicContentSize();
        }
        // Asking again from inside the pass keeps the layout from ever settling, which the test of
        // the pass limit relies on.
        if (alwaysInvalidates) setNeedsLayout();
    }
};

// Logs the representable calls; answers the proposal with open dimensions as 30 by 20.
struct Probe : View<Probe> {
    using UIViewType = SettlingView;
    struct Coordinator {
        int serial;
    };

    Probe(Log* l, int v, bool always = false, std::optional<CGSize> f = std::nullopt)
        : log(l), value(v), alwaysInvalidates(always), fixed(f) {}

    std::shared_ptr<Coordinator> makeCoordinator() const {
        log->lines.push_back("coordinator");
        // The serial is counted up before use, so the first coordinator of a log is 1 and a second
        // one shows as 2 in later make and update lines.
        return std::make_shared<Coordinator>(Coordinator{++log->coordinators});
    }
    std::shared_ptr<SettlingView> makeUIView(UIViewRepresentableContext<Probe>& context) const {
        log->lines.push_back("make " + std::to_string(context.coordinator->serial));
        auto view = UIView::make<SettlingView>();
        view->alwaysInvalidates = alwaysInvalidates;
        return view;
    }
    void updateUIView(SettlingView&, UIViewRepresentableContext<Probe>& context) const {
        log->lines.push_back("update " + std::to_string(value) + " by " + std::to_string(context.coordinator->serial));
    }
    std::optional<CGSize> sizeThatFits(ProposedViewSize proposal, SettlingView&,
                                       UIViewRepresentableContext<Probe>&) const {
        log->lines.push_back("size");
        // A fixed size wins over the proposal. Otherwise an open dimension takes its default: a
        // width of 100 with an open height gives 100 by 20.
        if (fixed) return fixed;
        return CGSize(proposal.width.value_or(30), proposal.height.value_or(20));
    }

    Log* log;
    int value;
    bool alwaysInvalidates;
    std::optional<CGSize> fixed;
};

TEST(HostingControllerTest, ARepresentableIsMadeOncePerIdentityAndUpdatedRightAfter) {
    Log log;
    HostingController host;
    host.update(Probe(&log, 1));
    host.update(Probe(&log, 2));
    // One coordinator and one view serve both updates: the second adds just its own line, still
    // with serial 1.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"coordinator", "make 1", "update 1 by 1", "update 2 by 1"}));
    ASSERT_EQ(host.hostedViews().size(), 1u);
    EXPECT_EQ(host.hostedViews()[0]->superview(), host.view());
}

TEST(HostingControllerTest, AnIdentityThatLeavesIsReleasedAndANewOneMadeAgain) {
    Log log;
    HostingController host;
    host.update(AnyView(Probe(&log, 1)));
    // Held weakly, so that the test itself does not keep the view alive and it can expire once the
    // host lets go.
    std::weak_ptr<UIView> first = host.hostedViews().at(0);
    host.update(AnyView(EmptyView()));
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(host.hostedViews().empty());
    host.update(AnyView(Probe(&log, 3)));
    EXPECT_EQ(log.lines.back(), "update 3 by 2");
    EXPECT_EQ(log.coordinators, 2);
}

// A counter whose state lives with its identity.
struct Counter : View<Counter> {
    Counter(Log* l, std::function<void(Binding<int>)>* e) : log(l), expose(e) {}
    // The 7 is just the initial value: a Counter built again for an identity that is still present
    // reads the kept value, such as 8 after a write.
    State<int> count{7};
    Log* log;
    std::function<void(Binding<int>)>* expose;
    // std::tie gives references, so whoever receives the tuple reaches this very State and not a
    // copy.
    auto dynamicProperties() { return std::tie(count); }
    Probe body() const {
        (*expose)(count.binding());
        return Probe(log, count.get());
    }
};

// Makes a new Counter value at each evaluation, as a parent does.
struct CounterParent : View<CounterParent> {
    Log* log;
    std::function<void(Binding<int>)>* expose;
    CounterParent(Log* l, std::function<void(Binding<int>)>* e) : log(l), expose(e) {}
    auto body() const { return Counter(log, expose).opacity(1); }
};

TEST(HostingControllerTest, AStateIsKeptPerIdentityAndItsWriteEvaluatesAtTheNextPass) {
    Log log;
    std::optional<Binding<int>> binding;
    // Each evaluation of the body passes out its binding, so after the view has left and come back
    // the variable holds the new identity's binding, not the one written to before.
    std::function<void(Binding<int>)> expose = [&](Binding<int> b) { binding = b; };
    HostingController host;
    host.update(CounterParent(&log, &expose));
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->get(), 7);
    binding->set(8);
    EXPECT_EQ(log.lines.back(), "update 7 by 1") << "a write waits for the next pass";
    host.tick(1);
    EXPECT_EQ(log.lines.back(), "update 8 by 1");
    host.update(CounterParent(&log, &expose));
    EXPECT_EQ(log.lines.back(), "update 8 by 1") << "a re-created parent keeps the state";
    host.update();
    // Coordinator, make, update 7, update 8 from the tick and update 8 from the new parent are the
    // five lines; this call may add none.
    EXPECT_EQ(log.lines.size(), 5u) << "nothing changed, so no pass";

    host.update(EmptyView());
    host.update(CounterParent(&log, &expose));
    EXPECT_EQ(binding->get(), 7) << "an identity that left took its state with it";
}

TEST(HostingControllerTest, OnAppearRunsAtFirstAppearanceAndAgainAfterReappearing) {
    Log log;
    int appeared = 0;
    HostingController host;
    const auto make = [&] { return Probe(&log, 1).onAppear([&] { ++appeared; }); };
    host.update(make());
    host.update(make());
    EXPECT_EQ(appeared, 1);
    // While disappeared the host still takes updates but holds the action back; it runs on appear,
    // taking the count from 1 to 2.
    host.disappear();
    host.update(make());
    EXPECT_EQ(appeared, 1);
    host.appear();
    EXPECT_EQ(appeared, 2);
    EXPECT_EQ(log.coordinators, 1) << "the identity was kept";
}

TEST(HostingControllerTest, OnChangeRunsWithTheNewValueButNotAtFirst) {
    Log log;
    std::vector<std::string> seen;
    HostingController host;
    const auto make = [&](std::string value) {
        // The value is compared with that of the previous update: a, a, b, b, c holds two changes,
        // so b and c are reported once each and the first a is not.
        return Probe(&log, 1).onChange(value, [&](const std::string& now) { seen.push_back(now); });
    };
    host.update(make("a"));
    host.update(make("a"));
    EXPECT_TRUE(seen.empty());
    host.update(make("b"));
    host.update(make("b"));
    host.update(make("c"));
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "c"}));
}

TEST(HostingControllerTest, TimelinesRunTheirContentAtTicksTheirScheduleAllows) {
    struct Case {
        const char* name;
        AnimationTimelineSchedule schedule;
        std::vector<double> dates;
    };
    const Case cases[] = {
        {"every tick", {std::nullopt, false}, {0, 1, 1.5, 2}},
        {"minimum interval", {1.0, false}, {0, 1, 2}},
        {"paused", {std::nullopt, true}, {0}},
    };
    for (const Case& c : cases) {
        Log log;
        std::vector<double> dates;
        HostingController host;
        host.update(TimelineView<Probe>(c.schedule, [&](const TimelineViewContext& context) {
            dates.push_back(context.date);
            return Probe(&log, 1);
        }));
        // The update before gives date 0. With an interval of 1, tick 1 runs, 1.5 is just 0.5
        // later and is skipped, and 2 runs; a paused schedule keeps to the first date.
        for (double now : {1.0, 1.5, 2.0}) {
            host.tick(now);
        }
        EXPECT_EQ(dates, c.dates) << c.name;
        EXPECT_EQ(log.coordinators, 1) << c.name;
    }
}

TEST(HostingControllerTest, ALayoutAfterAnInvalidationAsksAgainAndSettles) {
    Log log;
    HostingController host(ProposedViewSize{100, std::nullopt});
    host.update(Probe(&log, 1));
    // Drops the lines of the update, so that just the size questions of the layout are counted.
    log.lines.clear();
    host.layout();
    EXPECT_EQ(host.hostedViews().at(0)->frame(), CGRect(0, 0, 100, 20));
    EXPECT_EQ(host.view()->bounds().size, CGSize(100, 20));
    // Two questions per pass (size, then place); the bounds change asks for one more pass.
    EXPECT_EQ(log.lines, (std::vector<std::string>(4, "size")));
}

TEST(HostingControllerTest, ALayoutThatNeverSettlesFailsAtTheBound) {
    Log log;
    HostingController host(ProposedViewSize{50, 50});
    host.update(Probe(&log, 1, true));
    log.lines.clear();
    try {
        host.layout();
        // Reached only if the layout returns instead of throwing; the expectation in the catch
        // block would then never run.
        ADD_FAILURE() << "settled";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("16 passes"), std::string::npos) << error.what();
    }
    // Two questions in each allowed pass and none after the last, so the throw comes before
    // another pass begins.
    EXPECT_EQ(log.lines.size(), 2 * HostingController::kMaxLayoutPasses);
}

TEST(HostingControllerTest, RecordsOpacityAndOverlayAndCentresTheOverlay) {
    Log log;
    HostingController host(ProposedViewSize{200, 100});
    host.update(Probe(&log, 1).overlay(Probe(&log, 2, false, CGSize(40, 10)).opacity(0.5)).opacity(0.5));
    host.layout();
    std::vector<std::pair<double, bool>> probes;
    for (const auto& record : host.records()) {
        // Records of other types are passed over, which leaves the two probes in order: the base
        // first, then the overlay.
        if (record.type == typeid(Probe)) probes.emplace_back(record.opacity, record.inOverlay);
    }
    // The outer opacity covers the overlay too, so that probe has 0.5 * 0.5 = 0.25 while the base
    // has 0.5.
    EXPECT_EQ(probes, (std::vector<std::pair<double, bool>>{{0.5, false}, {0.25, true}}));
    ASSERT_EQ(host.hostedViews().size(), 2u);
    EXPECT_EQ(host.hostedViews()[0]->frame(), CGRect(0, 0, 200, 100));
    // (200 - 40) / 2 = 80 and (100 - 10) / 2 = 45 put the overlay in the middle of the base.
    EXPECT_EQ(host.hostedViews()[1]->frame(), CGRect(80, 45, 40, 10));
}

} // namespace
} // namespace tavelo
