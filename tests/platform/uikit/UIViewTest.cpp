/*
 * Checks that a view and its layer agree on geometry, clipping, hierarchy and layout, mostly by
 * changing one and reading the other. A recording subclass appends a line to a log owned by the
 * test from each hook it overrides, so comparing the whole log shows which hooks ran, in what
 * order and how often. Layout is driven by ticking a render server attached to the window's layer,
 * or by asking the view or layer directly.
 */
#include "platform/uikit/UIView.hpp"

#include "platform/quartzcore/CARenderServer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo {
namespace {

// Records the calls UIKit routes into a view, with the window each call saw.
class RecordingView : public UIView {
public:
    // Only a pointer to the log is kept, so the log must outlive the view. The tests declare it
    // before their views, which destroys it after them.
    RecordingView(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}

    // The entry ends in " top" when the view has no superview at the time of the call, so an
    // expected "outer in window" also shows that the superview was already set.
    void didMoveToWindow() override {
        log_->push_back(name_ + (window() ? " in window" : " no window") + (superview() ? "" : " top"));
    }
    void layoutSubviews() override {
        UIView::layoutSubviews();
        log_->push_back(name_ + " layout " + std::to_string(static_cast<int>(bounds().size.width)));
    }
    void setContentMode(UIViewContentMode mode) override {
        UIView::setContentMode(mode);
        log_->push_back(name_ + " mode " + std::to_string(static_cast<std::int64_t>(mode)));
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

TEST(UIViewTest, GeometryAndClippingAreTheLayers) {
    auto view = UIView::make(CGRect(10, 20, 30, 40));
    EXPECT_EQ(view->layer()->frame(), CGRect(10, 20, 30, 40));
    EXPECT_EQ(view->bounds(), CGRect(0, 0, 30, 40));
    view->setBounds(CGRect(5, 5, 60, 40));
    EXPECT_EQ(view->layer()->bounds(), CGRect(5, 5, 60, 40));
    // The width grows from 30 to 60 about the centre x of 10 + 15 = 25, so the left edge moves to
    // 25 - 30 = -5. The height stays 40 and so y stays 20; the bounds origin of (5, 5) does not
    // shift the frame.
    EXPECT_EQ(view->frame(), CGRect(-5, 20, 60, 40)) << "the frame keeps its centre";
    EXPECT_FALSE(view->clipsToBounds());
    view->setClipsToBounds(true);
    EXPECT_TRUE(view->layer()->masksToBounds());
    EXPECT_EQ(view->contentMode(), UIViewContentMode::scaleToFill);
    EXPECT_EQ(view->intrinsicContentSize(), CGSize(UIView::noIntrinsicMetric, UIView::noIntrinsicMetric));
    EXPECT_EQ(UIView::noIntrinsicMetric, -1);
}

TEST(UIViewTest, ContentModeHoldsAnyRawValueThroughTheOverridableSetter) {
    std::vector<std::string> log;
    std::shared_ptr<UIView> view = UIView::make<RecordingView>("v", &log);
    view->setContentMode(UIViewContentMode::bottomRight);
    view->setContentMode(static_cast<UIViewContentMode>(13));
    EXPECT_EQ(static_cast<std::int64_t>(view->contentMode()), 13);
    EXPECT_EQ(log, (std::vector<std::string>{"v mode 12", "v mode 13"}));
}

TEST(UIViewTest, SubviewsOwnTheirLayersUnderTheSuperviewsLayer) {
    auto parent = UIView::make();
    auto other = UIView::make();
    auto child = UIView::make();
    parent->addSubview(child);
    ASSERT_EQ(parent->subviews().size(), 1u);
    EXPECT_EQ(child->superview(), parent);
    EXPECT_EQ(child->layer()->superlayer(), parent->layer());

    other->addSubview(child);
    EXPECT_TRUE(parent->subviews().empty()) << "moving takes the view from its old superview";
    EXPECT_TRUE(parent->layer()->sublayers().empty());
    EXPECT_EQ(child->superview(), other);

    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->layer()->superlayer(), nullptr);
    EXPECT_TRUE(other->subviews().empty());
}

TEST(UIViewTest, CyclesSelfAndWindowsAreNotAdded) {
    auto top = UIView::make();
    auto middle = UIView::make();
    auto window = UIView::make<UIWindow>();
    top->addSubview(middle);
    // middle is already under top, so this would close a loop. The calls after it try a view in
    // itself, a null view and a window, and each must leave the hierarchy as it was.
    middle->addSubview(top);
    middle->addSubview(middle);
    middle->addSubview(nullptr);
    top->addSubview(window);
    EXPECT_EQ(top->superview(), nullptr);
    EXPECT_TRUE(middle->subviews().empty());
    EXPECT_EQ(top->subviews().size(), 1u) << "only the middle view";
    EXPECT_EQ(window->superview(), nullptr);
}

TEST(UIViewTest, ASubviewLayerMovedElsewhereStaysThereUntilTheViewIsRemoved) {
    auto parent = UIView::make();
    auto child = UIView::make();
    auto host = CALayer::make();
    parent->addSubview(child);
    host->addSublayer(child->layer());
    EXPECT_EQ(child->superview(), parent) << "the view stays in its hierarchy";
    EXPECT_EQ(child->layer()->superlayer(), host);
    // The layer now hangs under host, not under the parent's layer, and removal still has to take
    // it out of there.
    child->removeFromSuperview();
    EXPECT_TRUE(host->sublayers().empty());
}

TEST(UIViewTest, DidMoveToWindowRunsOnTheSubtreeWhenItsWindowChanges) {
    std::vector<std::string> log;
    auto window = UIView::make<UIWindow>(CGRect(0, 0, 100, 100));
    std::shared_ptr<UIView> outer = UIView::make<RecordingView>("outer", &log);
    std::shared_ptr<UIView> inner = UIView::make<RecordingView>("inner", &log);
    outer->addSubview(inner);
    EXPECT_TRUE(log.empty()) << "no window before nor after";

    window->addSubview(outer);
    EXPECT_EQ(inner->window(), window);
    EXPECT_EQ(window->window(), window);
    auto other = UIView::make();
    window->addSubview(other);
    // outer changes superview but stays in the same window, so the log still holds just the two
    // entries from its first addition, outer before inner.
    other->addSubview(outer);
    EXPECT_EQ(log, (std::vector<std::string>{"outer in window", "inner in window"}))
        << "a move within the window changes no window";

    log.clear();
    // outer keeps other as its superview while both leave the window, hence no " top" in its
    // entry.
    other->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"outer no window", "inner no window"}));

    log.clear();
    inner->removeFromSuperview();
    EXPECT_TRUE(log.empty());
    window->addSubview(inner);
    EXPECT_EQ(log, (std::vector<std::string>{"inner in window"}));
}

TEST(UIViewTest, TheRenderServersLayoutPassReachesTheViews) {
    std::vector<std::string> log;
    auto window = UIView::make<UIWindow>(CGRect(0, 0, 100, 100));
    std::shared_ptr<UIView> view = UIView::make<RecordingView>("view", &log);
    window->addSubview(view);
    log.clear();
    CARenderServer server;
    server.attach(window->layer());

    view->setFrame(CGRect(0, 0, 40, 10));
    server.tick(1);
    server.tick(2);
    EXPECT_EQ(log, (std::vector<std::string>{"view layout 40"})) << "a size change marks the layout once";

    // The size has not changed since the last pass, so this explicit mark is what makes a layout
    // due. It runs without a tick and adds the second entry.
    view->setNeedsLayout();
    EXPECT_TRUE(view->needsLayout());
    view->layoutIfNeeded();
    EXPECT_FALSE(view->needsLayout());
    EXPECT_EQ(log.back(), "view layout 40");
    EXPECT_EQ(log.size(), 2u);
}

TEST(UIViewTest, ALayerThatOutlivesItsViewLaysOutAlone) {
    std::vector<std::string> log;
    std::shared_ptr<CALayer> layer;
    {
        std::shared_ptr<UIView> view = UIView::make<RecordingView>("view", &log);
        // The end of the block drops the test's only handle on the view while the layer lives on.
        layer = view->layer();
    }
    layer->setNeedsLayout();
    layer->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
}

TEST(UIViewTest, InvalidatingTheIntrinsicSizeCountsEachCall) {
    auto view = UIView::make();
    EXPECT_EQ(view->intrinsicContentSizeInvalidations(), 0u);
    view->invalidateIntrinsicContentSize();
    // A second call with nothing in between must count too, not merge with the first.
    view->invalidateIntrinsicContentSize();
    EXPECT_EQ(view->intrinsicContentSizeInvalidations(), 2u);
}

} // namespace
} // namespace tavelo
