/*
 * Covers three areas of the view layer: edge constraints, the fitting size and the accessibility
 * fields. Constraints are built from anchors, join the layout when activated, and move a subview
 * only when its four edges are pinned to its superview and it no longer translates its
 * autoresizing mask. The fitting tests use the same pins to carry a subview's natural size up to
 * its parent, then weigh that size against a target by priority. Parents are therefore assembled
 * in a fixed order: add the subview, clear the mask flag, activate the pins, then lay out or
 * measure.
 */
#include "platform/uikit/NSLayoutConstraint.hpp"

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tavelo {
namespace {

// Reports a fixed natural size, so the fitting tests can choose the number that competes with the
// target.
class SizedView : public UIView {
public:
    explicit SizedView(CGSize size) : size_(size) {}
    CGSize intrinsicContentSize() const override { return size_; }

private:
    CGSize size_;
};

// The order is leading, trailing, top, bottom, and callers index into it: 1 is the trailing pin
// and 3 the bottom one.
std::vector<NSLayoutConstraintRef> pins(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& to) {
    return {view->leadingAnchor().constraint(to->leadingAnchor()),
            view->trailingAnchor().constraint(to->trailingAnchor()),
            view->topAnchor().constraint(to->topAnchor()), view->bottomAnchor().constraint(to->bottomAnchor())};
}

TEST(NSLayoutConstraintTest, AConstraintStartsInactiveAndRequired) {
    auto parent = UIView::make();
    auto child = UIView::make();
    parent->addSubview(child);
    const auto constraint = child->topAnchor().constraint(parent->topAnchor());
    EXPECT_EQ(constraint->firstItem(), child);
    EXPECT_EQ(constraint->firstAttribute(), NSLayoutAttribute::top);
    EXPECT_EQ(constraint->secondItem(), parent);
    EXPECT_EQ(constraint->secondAttribute(), NSLayoutAttribute::top);
    EXPECT_EQ(constraint->constant(), 0);
    EXPECT_EQ(constraint->priority(), UILayoutPriority::required);
    EXPECT_FALSE(constraint->isActive());
    // The flag starts out true, so a view has to clear it before pins can move it.
    EXPECT_TRUE(child->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(UILayoutPriority::required.rawValue, 1000);
    EXPECT_EQ(UILayoutPriority::defaultHigh.rawValue, 750);
    EXPECT_EQ(UILayoutPriority::defaultLow.rawValue, 250);
    EXPECT_EQ(UILayoutPriority::fittingSizeLevel.rawValue, 50);

    NSLayoutConstraint::activate({constraint});
    EXPECT_TRUE(constraint->isActive());
    // An active constraint is listed by the child, its first item; deactivating it takes it off
    // that list again.
    EXPECT_EQ(child->constraints().size(), 1u);
    NSLayoutConstraint::deactivate({constraint});
    EXPECT_FALSE(constraint->isActive());
    EXPECT_TRUE(child->constraints().empty());
}

TEST(NSLayoutConstraintTest, FourEdgePinsLayASubviewAtItsSuperviewsBoundsWhateverThePriorities) {
    auto parent = UIView::make(CGRect(0, 0, 200, 100));
    auto child = UIView::make(CGRect(1, 2, 3, 4));
    parent->addSubview(child);
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto constraints = pins(child, parent);
    // Lowered priorities do not weaken the pins for layout: the trailing one at 999 and the bottom
    // one at 50 still place the child exactly.
    constraints[1]->setPriority(UILayoutPriority{999});
    constraints[3]->setPriority(UILayoutPriority::fittingSizeLevel);
    NSLayoutConstraint::activate({constraints[0], constraints[1], constraints[2]});
    // Requests a pass, so that the unchanged frame below is the outcome of a layout and not of a
    // skipped one.
    parent->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRect(1, 2, 3, 4)) << "three pins keep the frame";

    constraints[3]->setActive(true);
    // A non-zero bounds origin shows that the child takes the whole bounds rectangle, origin
    // included, and not just the size. No explicit setNeedsLayout is needed after these two
    // changes.
    parent->setBounds(CGRect(10, 20, 200, 100));
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRect(10, 20, 200, 100));
}

TEST(NSLayoutConstraintTest, AViewTranslatingItsMaskKeepsItsFrame) {
    auto parent = UIView::make(CGRect(0, 0, 200, 100));
    auto child = UIView::make(CGRect(1, 2, 3, 4));
    parent->addSubview(child);
    // These are the same four pins that move a child elsewhere, but here the mask flag was left
    // true, so they have no effect on the frame.
    NSLayoutConstraint::activate(pins(child, parent));
    parent->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRect(1, 2, 3, 4));
}

TEST(NSLayoutConstraintTest, ShapesThatDoNotLayOutAreRefusedByName) {
    auto parent = UIView::make();
    auto child = UIView::make();
    auto stranger = UIView::make();
    parent->addSubview(child);
    struct Case {
        const char* name;
        NSLayoutConstraintRef constraint;
        const char* message;
    };
    // Building such a constraint succeeds; it is activation that refuses it. The message calls the
    // second item "superview" only when it is the superview of the first, so the reversed pair and
    // the stranger both read "view".
    const Case cases[] = {
        {"other edge", child->leadingAnchor().constraint(parent->trailingAnchor()),
         "view.leading == superview.trailing"},
        {"superview first", parent->topAnchor().constraint(child->topAnchor()), "view.top == view.top"},
        {"not the superview", child->bottomAnchor().constraint(stranger->bottomAnchor()),
         "view.bottom == view.bottom"},
    };
    for (const Case& c : cases) {
        try {
            c.constraint->setActive(true);
            // Reached only if activation did not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << c.name << ": activated";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
        // A refused constraint must stay inactive, and the child's list must not keep it.
        EXPECT_FALSE(c.constraint->isActive()) << c.name;
    }
    EXPECT_TRUE(child->constraints().empty());
}

// Shrinking below the natural size takes a priority above 750, and growing beyond it one above
// 250. Both limits are exclusive: a target of 60 at 750 still gives 100 and at 999 gives 60, while
// a target of 150 at 250 gives 100 and at 251 gives 150.
TEST(UIViewFittingTest, TheNaturalSizeStandsUnlessThePriorityBeatsCompressionOrHugging) {
    struct Case {
        const char* name;
        CGFloat target;
        float priority;
        CGFloat expected;
    };
    // The natural width is 100.
    const Case cases[] = {
        {"below at 50", 60, 50, 100},  {"below at 750", 60, 750, 100}, {"below at 999", 60, 999, 60},
        {"at at 50", 100, 50, 100},    {"at at 999", 100, 999, 100},    {"above at 50", 150, 50, 100},
        {"above at 250", 150, 250, 100}, {"above at 251", 150, 251, 150}, {"above at 999", 150, 999, 150},
    };
    auto sized = UIView::make<SizedView>(CGSize(100, 100));
    auto parent = UIView::make();
    auto pinned = UIView::make<SizedView>(CGSize(100, 100));
    parent->addSubview(pinned);
    pinned->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate(pins(pinned, parent));
    for (const Case& c : cases) {
        const UILayoutPriority priority{c.priority};
        // Target and priority are the same on both axes, so each row checks width and height
        // together.
        EXPECT_EQ(sized->systemLayoutSizeFitting(CGSize(c.target, c.target), priority, priority),
                  CGSize(c.expected, c.expected))
            << c.name;
        EXPECT_EQ(parent->systemLayoutSizeFitting(CGSize(c.target, c.target), priority, priority),
                  CGSize(c.expected, c.expected))
            << c.name << " through a pinned subview";
    }
}

TEST(UIViewFittingTest, WithoutANaturalSizeTheTargetIsTheAnswer) {
    auto parent = UIView::make();
    auto loose = UIView::make<SizedView>(CGSize(100, 100));
    parent->addSubview(loose);
    auto label = UIView::make<UILabel>();
    // The label has no text; a preferred width alone does not count as a natural size, so the
    // target of 30 by 40 is returned.
    label->setPreferredMaxLayoutWidth(80);
    parent->addSubview(label);
    EXPECT_EQ(parent->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize, UILayoutPriority::fittingSizeLevel,
                                              UILayoutPriority::fittingSizeLevel),
              CGSize(0, 0))
        << "a subview that is not pinned gives no natural size";
    EXPECT_EQ(label->systemLayoutSizeFitting(CGSize(30, 40), UILayoutPriority::fittingSizeLevel,
                                             UILayoutPriority::fittingSizeLevel),
              CGSize(30, 40));
}

TEST(UIViewFittingTest, OneDimensionMayBeNaturalAndTheOtherOpenAndPassesAreCounted) {
    // Only the width has a natural value; the height is left open and takes the target at either
    // priority.
    auto wide = UIView::make<SizedView>(CGSize(120, UIView::noIntrinsicMetric));
    // The counter is shared by all views, so the test compares a difference instead of an absolute
    // count.
    const std::uint64_t before = UIView::fittingPasses();
    // 999 beats the resistance to compression, so the width drops from 120 to 10; at 50 in the
    // next call it stays 120.
    EXPECT_EQ(wide->systemLayoutSizeFitting(CGSize(10, 10), UILayoutPriority{999}, UILayoutPriority{50}),
              CGSize(10, 10));
    EXPECT_EQ(wide->systemLayoutSizeFitting(CGSize(10, 10), UILayoutPriority{50}, UILayoutPriority{50}),
              CGSize(120, 10));
    EXPECT_EQ(UIView::fittingPasses() - before, 2u);
}

TEST(UIViewFittingTest, TheLargestPinnedSubviewGivesTheNaturalSize) {
    auto parent = UIView::make();
    // The maximum is taken per axis: the width of 70 comes from the second child and the height of
    // 90 from the first.
    for (CGSize size : {CGSize(30, 90), CGSize(70, 20)}) {
        auto child = UIView::make<SizedView>(size);
        parent->addSubview(child);
        child->setTranslatesAutoresizingMaskIntoConstraints(false);
        NSLayoutConstraint::activate(pins(child, parent));
    }
    EXPECT_EQ(parent->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize, UILayoutPriority::fittingSizeLevel,
                                              UILayoutPriority::fittingSizeLevel),
              CGSize(70, 90));
}

TEST(UIViewAccessibilityTest, FieldsStartEmptyAndHoldWhatIsSet) {
    auto view = UIView::make();
    EXPECT_FALSE(view->isAccessibilityElement());
    // An unset label or value is nullopt, which keeps it distinct from an empty string.
    EXPECT_EQ(view->accessibilityLabel(), std::nullopt);
    EXPECT_EQ(view->accessibilityValue(), std::nullopt);
    EXPECT_EQ(view->accessibilityTraits(), UIAccessibilityTraits::none);
    view->setIsAccessibilityElement(true);
    view->setAccessibilityLabel("Play");
    view->setAccessibilityValue("On");
    view->setAccessibilityTraits(UIAccessibilityTraits::button);
    EXPECT_TRUE(view->isAccessibilityElement());
    EXPECT_EQ(view->accessibilityLabel(), "Play");
    EXPECT_EQ(view->accessibilityValue(), "On");
    EXPECT_TRUE(contains(view->accessibilityTraits(), UIAccessibilityTraits::button));
    EXPECT_EQ(static_cast<std::uint64_t>(UIAccessibilityTraits::button), 1u);
}

} // namespace
} // namespace tavelo
