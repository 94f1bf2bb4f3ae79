/*
 * Measures a container through a declarative host and compares the answered size, the intrinsic
 * size and the priorities of the four pins. Leading and top are expected at 1000 throughout;
 * trailing or bottom is at 1000 where that dimension comes from the proposal and at 999 where the
 * content decides it, so the priorities reveal which strategy was resolved. Other tests count
 * fitting passes and invalidations to show when cached results are reused.
 */
#include "tavelo/ui/SwiftUIMeasurementContainer.hpp"

#include "tests/tavelo/ui/HostedContent.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavelo {
namespace {

using Strategy = SwiftUIMeasurementContainerStrategy;
using test::Hosted;
using test::SizedContent;

// Marks a dimension without an intrinsic value in a CGSize; in a proposal, an open dimension is an
// empty optional instead.
constexpr CGFloat open = UIView::noIntrinsicMetric;

TEST(SwiftUIMeasurementContainerTest, ItStartsWithAZeroFrameAndItsContentPinned) {
    Hosted hosted(CGSize(300, 200), Strategy::automatic);
    const auto container = hosted.container();
    EXPECT_EQ(hosted.makes, 1);
    EXPECT_EQ(container->content(), hosted.content);
    EXPECT_EQ(container->frame(), CGRect());
    EXPECT_EQ(container->subviews().size(), 1u);
    EXPECT_FALSE(hosted.content->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(container->proposedSize(), CGSize(open, open));
    EXPECT_EQ(container->intrinsicContentSize(), CGSize(open, open));
    // Nothing has been measured yet, so these are the starting priorities, equal to those the
    // intrinsic strategy ends with.
    EXPECT_EQ(hosted.priorities(), (std::vector<float>{1000, 1000, 999, 999}));
    for (const auto& [attribute, constraint] : container->uiViewConstraints()) {
        EXPECT_TRUE(constraint->isActive()) << name(attribute);
        EXPECT_EQ(constraint->firstAttribute(), attribute);
    }
}

// After one measurement: the answer, the container's intrinsic size, and the trailing and bottom
// priorities, which tell the resolved strategy.
struct Resolution {
    const char* name;
    CGSize content;
    bool label;
    Strategy sizing;
    ProposedViewSize proposal;
    CGSize answer;
    CGSize intrinsic;
    float trailing;
    float bottom;
};

void expectResolution(const Resolution& c) {
    Hosted hosted(c.content, c.sizing, c.label);
    // This must come first: it triggers the measurement that settles the intrinsic size and the
    // priorities read below.
    EXPECT_EQ(hosted.ask(c.proposal), c.answer) << c.name;
    EXPECT_EQ(hosted.container()->intrinsicContentSize(), c.intrinsic) << c.name;
    EXPECT_EQ(hosted.priorities(), (std::vector<float>{1000, 1000, c.trailing, c.bottom})) << c.name;
}

TEST(SwiftUIMeasurementContainerTest, AutomaticResolution) {
    // With a label, content of 80 by 40 under 200 by 100 answers 200 by 40: the width is the
    // proposal's, so trailing is 1000, and the height is the content's, so bottom is 999. Without
    // the label both come from the content, and 80 by 40 stands with 999 twice. A dimension
    // measured as zero falls back to the proposal, as in 80 by 0 giving 80 by 100.
    const Resolution cases[] = {
        {"zero size: proposed", {0, 0}, false, Strategy::automatic, {200, 100}, {200, 100}, {open, open}, 1000, 1000},
        {"zero size, open proposal: the bounds (zero)", {0, 0}, false, Strategy::automatic, {}, {0, 0}, {open, open},
         1000, 1000},
        {"a label with a preferred width", {80, 40}, true, Strategy::automatic, {200, 100}, {200, 40}, {open, 40},
         1000, 999},
        {"no label", {80, 40}, false, Strategy::automatic, {200, 100}, {80, 40}, {80, 40}, 999, 999},
        {"w <= 0 < h", {0, 40}, false, Strategy::automatic, {200, 100}, {200, 40}, {open, 40}, 1000, 999},
        {"h <= 0 < w", {80, 0}, false, Strategy::automatic, {200, 100}, {80, 100}, {80, open}, 999, 1000},
    };
    for (const Resolution& c : cases) {
        expectResolution(c);
    }
}

// An ordered comparison with NaN is false, so this width fails both w <= 0 and w > 0. The expected
// outcome is the intrinsic strategy, with 999 on trailing and bottom.
TEST(SwiftUIMeasurementContainerTest, AMeasuredDimensionThatIsNotANumberResolvesToIntrinsic) {
    Hosted hosted(CGSize(std::numeric_limits<CGFloat>::quiet_NaN(), 40), Strategy::automatic);
    hosted.container()->setProposedSize(CGSize(200, 100));
    const CGSize fitting = hosted.container()->fittingSize();
    // NaN does not equal itself, so the width needs its own check and the sizes cannot be compared
    // whole.
    EXPECT_TRUE(std::isnan(fitting.width));
    EXPECT_EQ(fitting.height, 40);
    EXPECT_EQ(hosted.priorities(), (std::vector<float>{1000, 1000, 999, 999}));
}

TEST(SwiftUIMeasurementContainerTest, AnOpenDimensionTakesTheContainersBounds) {
    Hosted hosted(CGSize(0, 0), Strategy::automatic);
    EXPECT_EQ(hosted.ask({200, 100}), CGSize(200, 100));
    // The open width takes the 200 that the previous ask left in the bounds, so the two calls
    // cannot be swapped.
    EXPECT_EQ(hosted.ask({std::nullopt, 50}), CGSize(200, 50));
}

TEST(SwiftUIMeasurementContainerTest, PrioritiesPerStrategyAfterAMeasurement) {
    const Resolution cases[] = {
        {"proposed", {80, 40}, false, Strategy::proposed, {200, 100}, {200, 100}, {open, open}, 1000, 1000},
        {"intrinsic height, proposed width", {80, 40}, false, Strategy::intrinsicHeightProposedWidth, {200, 100},
         {200, 40}, {open, 40}, 1000, 999},
        {"intrinsic width, proposed height", {80, 40}, false, Strategy::intrinsicWidthProposedHeight, {200, 100},
         {80, 100}, {80, open}, 999, 1000},
        {"intrinsic", {80, 40}, false, Strategy::intrinsic, {200, 100}, {80, 40}, {80, 40}, 999, 999},
    };
    for (const Resolution& c : cases) {
        expectResolution(c);
    }
}

TEST(SwiftUIMeasurementContainerTest, IntrinsicContentWiderThanTheProposalIsCompressedToIt) {
    Hosted hosted(CGSize(300, 200), Strategy::intrinsic);
    // The 300 wide content is squeezed to the proposed 100, and the container then reports no
    // intrinsic width; the open height keeps the content's 200.
    EXPECT_EQ(hosted.ask({100, std::nullopt}), CGSize(100, 200));
    EXPECT_EQ(hosted.container()->intrinsicContentSize(), CGSize(open, 200));

    // Unless the width it had is the proposed width: then its measured width stands.
    Hosted grown(CGSize(300, 200), Strategy::intrinsic);
    EXPECT_EQ(grown.ask({300, 200}), CGSize(300, 200));
    grown.content->setSize(CGSize(400, 200));
    grown.container()->invalidateIntrinsicContentSize();
    EXPECT_EQ(grown.ask({300, 200}), CGSize(400, 200));
}

TEST(SwiftUIMeasurementContainerTest, CachesMeasureOnceAndDropOnlyOnRealChanges) {
    Hosted hosted(CGSize(80, 40), Strategy::automatic, true);
    const auto container = hosted.container();
    // Returns the passes since its previous call. The captured last starts at the current count,
    // so passes spent while building hosted are left out, and each call moves it forward.
    auto passes = [&, last = UIView::fittingPasses()]() mutable {
        const std::uint64_t now = UIView::fittingPasses();
        return now - std::exchange(last, now);
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        ProposedViewSize proposal;
        std::uint64_t passes;
    };
    // Each step starts from the caches the one before left, so the order matters. Automatic sizing
    // needs one pass to resolve and one to measure, hence 2; a fixed strategy skips resolving,
    // hence 1 even after an invalidation has dropped both.
    const Step steps[] = {
        {"first: resolve and measure", [] {}, {200, 100}, 2},
        {"the same proposal", [] {}, {200, 100}, 0},
        {"a new proposal measures without resolving", [] {}, {150, 100}, 1},
        {"the same sizing again", [&] { hosted.update(Strategy::automatic); }, {150, 100}, 0},
        {"a changed sizing resolves again", [&] { hosted.update(Strategy::intrinsicHeightProposedWidth); },
         {150, 100}, 1},
        {"an invalidation drops both", [&] { container->invalidateIntrinsicContentSize(); }, {150, 100}, 1},
        {"back to automatic", [&] { hosted.update(Strategy::automatic); }, {150, 100}, 2},
    };
    for (const Step& step : steps) {
        step.change();
        hosted.ask(step.proposal);
        EXPECT_EQ(passes(), step.passes) << step.name;
    }
    EXPECT_EQ(hosted.makes, 1);
}

TEST(SwiftUIMeasurementContainerTest, ABoundsChangeAfterAMeasurementAsksTheHostAgainAndSettles) {
    Hosted hosted(CGSize(80, 40), Strategy::intrinsic);
    const auto container = hosted.container();
    const std::uint64_t invalidations = container->intrinsicContentSizeInvalidations();
    hosted.ask({200, 100});
    EXPECT_EQ(container->frame(), CGRect(0, 0, 80, 40));
    EXPECT_EQ(container->intrinsicContentSizeInvalidations(), invalidations + 1)
        << "the bounds changed from the zero size of the measurement";
    EXPECT_EQ(hosted.content->frame(), CGRect(0, 0, 80, 40)) << "the pinned content follows";
    const std::uint64_t passes = UIView::fittingPasses();
    // Changing the bounds to 10 by 10 makes layout invalidate once more, but unlike a direct call
    // to invalidateIntrinsicContentSize this keeps the cached size, so no further pass is counted.
    container->setFrame(CGRect(0, 0, 10, 10));
    container->layoutIfNeeded();
    EXPECT_EQ(container->intrinsicContentSizeInvalidations(), invalidations + 2);
    EXPECT_EQ(container->fittingSize(), CGSize(80, 40)) << "the caches stay";
    EXPECT_EQ(UIView::fittingPasses(), passes);
}

TEST(SwiftUIMeasurementContainerTest, AnAnimationSizedContentUnderEachStrategy) {
    // The hosted content of an animation view of 300 by 200 asks for that intrinsic size.
    struct Case {
        Strategy sizing;
        const char* name;
        CGSize width100;
        // The answer with both dimensions open; inside Case this name hides the constant open.
        CGSize open;
    };
    const Case cases[] = {
        {Strategy::automatic, "automatic", {100, 200}, {300, 200}},
        {Strategy::proposed, "proposed", {100, 0}, {0, 0}},
        {Strategy::intrinsicHeightProposedWidth, "intrinsic height", {100, 200}, {0, 200}},
        {Strategy::intrinsicWidthProposedHeight, "intrinsic width", {300, 0}, {300, 0}},
        {Strategy::intrinsic, "intrinsic", {100, 200}, {300, 200}},
    };
    for (const Case& c : cases) {
        for (const bool width100 : {true, false}) {
            // A new host for each combination, so no bounds or cached size carries over: the
            // proposed strategy at 100 answers 100 by 0 because the container's bounds are still
            // zero.
            Hosted hosted(CGSize(300, 200), c.sizing);
            hosted.host.setProposal(width100 ? ProposedViewSize{100, std::nullopt} : ProposedViewSize{});
            auto& container = *hosted.container();
            UIViewRepresentableContext<test::Hosting> context;
            // The value is built only to call sizeThatFits, which measures the container passed
            // in, so a null factory is enough.
            const auto answer = test::Hosting({}, c.sizing, 0, nullptr)
                                    .sizeThatFits(hosted.host.proposal(), container, context);
            EXPECT_EQ(answer, width100 ? c.width100 : c.open) << c.name << (width100 ? " at 100" : " open");
        }
    }
}

TEST(HasLabelWithPreferredWidthTest, FindsALabelAnywhereInTheTree) {
    auto root = UIView::make();
    auto branch = UIView::make();
    auto label = UIView::make<UILabel>();
    root->addSubview(UIView::make());
    root->addSubview(branch);
    branch->addSubview(label);
    EXPECT_FALSE(hasLabelWithPreferredWidth(*root)) << "a label without a preferred width";
    label->setPreferredMaxLayoutWidth(1);
    EXPECT_TRUE(hasLabelWithPreferredWidth(*root));
    EXPECT_TRUE(hasLabelWithPreferredWidth(*label));
    // The search goes down from the given view only: this first child is empty, although its
    // sibling branch holds the label.
    EXPECT_FALSE(hasLabelWithPreferredWidth(*root->subviews()[0]));
}

} // namespace
} // namespace tavelo
