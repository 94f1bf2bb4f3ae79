/*
 * Drives controls and views with injected touches and checks what they report. The injector
 * hit-tests the window, and the view it finds receives the begin, move, end or cancel calls; a
 * control turns these into tracking callbacks and then into actions for the registered events.
 * LoggingControl writes both into one log together with the highlight and tracking flags, so a
 * single list of strings fixes the order of calls and the state at each. The remaining tests cover
 * action tokens, hit testing, touch locations and the impact counter.
 */
#include "platform/uikit/UIControl.hpp"

#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "platform/uikit/UITouch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo {
namespace {

// Logs its tracking calls, with the state at each, and may refuse to track.
class LoggingControl : public UIControl {
public:
    std::vector<std::string> log;
    bool answerBegin = true;
    bool answerContinue = true;

    // Logs before calling the base class, so the entry shows the state on arrival. The base class
    // result is dropped and answerBegin decides.
    bool beginTracking(const UITouch& touch, const UIEvent* event) override {
        log.push_back("begin " + now(event));
        UIControl::beginTracking(touch, event);
        return answerBegin;
    }
    bool continueTracking(const UITouch& touch, const UIEvent* event) override {
        log.push_back("continue " + now(event));
        // The base class comes first in the condition, so it runs even when the answer is going to
        // be no.
        return UIControl::continueTracking(touch, event) && answerContinue;
    }
    void endTracking(const UITouch* touch, const UIEvent* event) override {
        log.push_back("end " + now(event) + (touch ? "" : " no touch"));
    }
    void cancelTracking(const UIEvent* event) override { log.push_back("cancel " + now(event)); }

    void watch(UIControlEvents events, std::string name) {
        addAction(events, [this, name] { log.push_back(name + " " + now(nullptr)); });
    }

private:
    // Gives two characters, highlight then tracking: "HT" is both, "-T" is tracking without
    // highlight, "--" is neither.
    std::string now(const UIEvent* event) const {
        return std::string(isHighlighted() ? "H" : "-") + (isTracking() ? "T" : "-") + (event ? "" : "");
    }
};

struct Scene {
    std::shared_ptr<UIWindow> window = UIView::make<UIWindow>(CGRect(0, 0, 300, 300));
    std::shared_ptr<LoggingControl> control = UIView::make<LoggingControl>();
    // Initialised from window, so it has to be declared after it.
    UITouchInjector touches{window};

    Scene() {
        control->setFrame(CGRect(100, 100, 50, 50));
        window->addSubview(control);
        control->watch(UIControlEvents::touchDown, "down");
        // Registered for both release events and ahead of the single ones, so a release logs "up"
        // first and then "inside" or "outside".
        control->watch(UIControlEvents::touchUpInside | UIControlEvents::touchUpOutside, "up");
        control->watch(UIControlEvents::touchUpInside, "inside");
        control->watch(UIControlEvents::touchUpOutside, "outside");
    }
};

TEST(UIControlTest, StateIsABitSetOfTheFlags) {
    auto control = UIView::make<UIControl>();
    EXPECT_EQ(control->state(), UIControlState::normal);
    control->setHighlighted(true);
    control->setSelected(true);
    control->setEnabled(false);
    EXPECT_EQ(control->state(), UIControlState::highlighted | UIControlState::disabled | UIControlState::selected);
    // The three flags occupy the three lowest bits, 1 + 2 + 4.
    EXPECT_EQ(static_cast<std::uint64_t>(control->state()), 7u);
}

TEST(UIControlTest, TouchesAreTrackedInTheDocumentedOrder) {
    struct Case {
        const char* name;
        std::vector<CGPoint> moves;
        CGPoint end;
        std::vector<std::string> log;
    };
    // The highlight is already set when beginTracking runs, but tracking starts only after it
    // agrees. On release the highlight goes before endTracking and the tracking flag after it, so
    // the up actions see "--".
    const Case cases[] = {
        {"release inside", {}, {120, 120}, {"begin H-", "down HT", "end -T", "up --", "inside --"}},
        {"dragged out and released outside",
         {{200, 200}},
         {200, 200},
         {"begin H-", "down HT", "continue -T", "end -T", "up --", "outside --"}},
        {"out and back in",
         {{10, 10}, {101, 149}},
         {101, 149},
         {"begin H-", "down HT", "continue -T", "continue HT", "end -T", "up --", "inside --"}},
    };
    for (const Case& c : cases) {
        Scene scene;
        EXPECT_EQ(scene.touches.begin({110, 110}), scene.control) << c.name;
        for (CGPoint move : c.moves) {
            scene.touches.move(move);
        }
        scene.touches.end(c.end);
        EXPECT_EQ(scene.control->log, c.log) << c.name;
        EXPECT_FALSE(scene.control->isTracking()) << c.name;
    }
}

TEST(UIControlTest, CancelClearsTheHighlightAndSendsNothing) {
    Scene scene;
    scene.touches.begin({110, 110});
    scene.touches.cancel();
    // By the time cancelTracking runs the highlight is off but tracking is still on, and no up
    // action follows.
    EXPECT_EQ(scene.control->log, (std::vector<std::string>{"begin H-", "down HT", "cancel -T"}));
    EXPECT_FALSE(scene.control->isHighlighted());
}

TEST(UIControlTest, RefusedTrackingAndDisabledControlsTrackNoFurther) {
    Scene refused;
    refused.control->answerBegin = false;
    refused.touches.begin({110, 110});
    refused.touches.move({111, 111});
    refused.touches.end({111, 111});
    // Refusing does not suppress touchDown: it is still sent, without the tracking flag, and the
    // move and the end then log nothing.
    EXPECT_EQ(refused.control->log, (std::vector<std::string>{"begin H-", "down H-"}));
    EXPECT_FALSE(refused.control->isHighlighted());

    Scene stopped;
    stopped.control->answerContinue = false;
    stopped.touches.begin({110, 110});
    stopped.touches.move({111, 111});
    stopped.touches.move({112, 112});
    stopped.touches.end({112, 112});
    // The first move returns false and ends tracking, so the second move and the release leave no
    // entry, not even an up action.
    EXPECT_EQ(stopped.control->log, (std::vector<std::string>{"begin H-", "down HT", "continue HT"}));

    Scene disabled;
    disabled.control->setEnabled(false);
    disabled.touches.tap({110, 110});
    // A disabled control is not even asked to begin.
    EXPECT_TRUE(disabled.control->log.empty());
}

TEST(UIControlTest, ActionsRunInRegistrationOrderAndATokenRemovesOne) {
    auto control = UIView::make<UIControl>();
    std::vector<int> calls;
    control->addAction(UIControlEvents::valueChanged, [&] { calls.push_back(1); });
    const auto second = control->addAction(UIControlEvents::valueChanged, [&] { calls.push_back(2); });
    control->addAction(UIControlEvents::valueChanged | UIControlEvents::touchDown, [&] { calls.push_back(3); });
    control->sendActions(UIControlEvents::valueChanged);
    control->removeAction(second);
    control->sendActions(UIControlEvents::valueChanged);
    control->sendActions(UIControlEvents::touchDown);
    // The first send gives 1, 2, 3; without the second action it gives 1, 3; touchDown reaches
    // only the third, which was registered for both events.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3, 3}));
}

TEST(UIViewHitTestTest, HiddenViewsAndViewsWithoutInteractionAreSkippedWithTheirSubviews) {
    struct Case {
        const char* name;
        bool frontHidden;
        bool frontInteracts;
        bool innerInteracts;
        const char* expected;
    };
    const Case cases[] = {
        {"front inner", false, true, true, "inner"},
        {"inner without interaction gives its parent", false, true, false, "front"},
        {"hidden front gives the back", true, true, true, "back"},
        {"front without interaction gives the back", false, false, true, "back"},
    };
    for (const Case& c : cases) {
        auto window = UIView::make<UIWindow>(CGRect(0, 0, 100, 100));
        auto back = UIView::make(CGRect(0, 0, 100, 100));
        auto front = UIView::make(CGRect(10, 10, 50, 50));
        auto inner = UIView::make(CGRect(5, 5, 10, 10));
        window->addSubview(back);
        // Added after back and therefore in front of it, so back is hit only when front is
        // skipped.
        window->addSubview(front);
        front->addSubview(inner);
        front->setHidden(c.frontHidden);
        front->setUserInteractionEnabled(c.frontInteracts);
        inner->setUserInteractionEnabled(c.innerInteracts);
        // (17, 17) in the window is (7, 7) in front, which lies within inner's range of 5 to 15,
        // so all three views contain the point.
        const auto hit = window->hitTest({17, 17}, nullptr);
        const std::string name = hit == inner ? "inner" : hit == front ? "front" : hit == back ? "back" : "other";
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST(UIViewHitTestTest, ATouchOutsideEveryViewReachesNothingAndLocationsFollowTheLayers) {
    auto window = UIView::make<UIWindow>(CGRect(0, 0, 100, 100));
    UITouchInjector touches(window);
    // The point is beyond the window's width of 100, so the tap finds no view and returns null.
    EXPECT_EQ(touches.tap({150, 10}), nullptr);
    auto view = UIView::make(CGRect(20, 30, 10, 10));
    window->addSubview(view);
    const UITouch touch(view, window, {25, 35});
    // The window point minus the view's origin: (25 - 20, 35 - 30). A null view asks for window
    // coordinates.
    EXPECT_EQ(touch.location(view.get()), CGPoint(5, 5));
    EXPECT_EQ(touch.location(nullptr), CGPoint(25, 35));
}

TEST(UIImpactFeedbackGeneratorTest, ImpactsOnlyCount) {
    UIImpactFeedbackGenerator generator(UIImpactFeedbackGenerator::FeedbackStyle::light);
    EXPECT_EQ(generator.style(), UIImpactFeedbackGenerator::FeedbackStyle::light);
    EXPECT_EQ(generator.impacts(), 0u);
    generator.impactOccurred();
    generator.impactOccurred();
    EXPECT_EQ(generator.impacts(), 2u);
}

} // namespace
} // namespace tavelo
