/*
 * Answers size questions for one pinned content view by measuring it with Auto Layout. A strategy
 * and a proposal are set first; fittingSize then returns the cached answer or runs measureContent,
 * which resolves the strategy, adjusts the edge priorities, measures and stores the result. The
 * setters and the invalidation clear only the caches their change affects, so repeated questions
 * with equal inputs cost no layout work.
 */
#include "tavelo/ui/SwiftUIMeasurementContainer.hpp"

#include "platform/uikit/UILabel.hpp"

#include <stdexcept>

namespace tavelo {

// Depth-first search that tests the view itself before its subviews. A label whose preferred width
// is 0 does not end the search; its own subviews are still visited.
bool hasLabelWithPreferredWidth(const UIView& view) {
    if (const auto* label = dynamic_cast<const UILabel*>(&view); label && label->preferredMaxLayoutWidth() > 0) {
        return true;
    }
    for (const auto& subview : view.subviews()) {
        if (hasLabelWithPreferredWidth(*subview)) return true;
    }
    return false;
}

SwiftUIMeasurementContainerBase::SwiftUIMeasurementContainerBase(std::shared_ptr<UIView> content, Strategy strategy)
    : anyContent_(std::move(content)), strategy_(strategy) {
    // Tests the member, because the parameter has already been moved from.
    if (!anyContent_) {
        throw std::invalid_argument("SwiftUIMeasurementContainer: no content view");
    }
}

void SwiftUIMeasurementContainerBase::pinContent() {
    addSubview(anyContent_);
    anyContent_->setTranslatesAutoresizingMaskIntoConstraints(false);
    Constraints constraints{
        {NSLayoutAttribute::leading, anyContent_->leadingAnchor().constraint(leadingAnchor())},
        {NSLayoutAttribute::top, anyContent_->topAnchor().constraint(topAnchor())},
        {NSLayoutAttribute::trailing, anyContent_->trailingAnchor().constraint(trailingAnchor())},
        {NSLayoutAttribute::bottom, anyContent_->bottomAnchor().constraint(bottomAnchor())},
    };
    // Only the Intrinsic alternative matters here, its zero size is not read: trailing and bottom
    // start at 999 before the constraints become active.
    applyPriorities(constraints, Intrinsic{CGSize()});
    // On the first call the map is empty and nothing is deactivated; on a repeated call the old
    // set is released before the new one takes over.
    for (const auto& [attribute, constraint] : uiViewConstraints_) {
        constraint->setActive(false);
    }
    uiViewConstraints_ = std::move(constraints);
    for (const auto& [attribute, constraint] : uiViewConstraints_) {
        constraint->setActive(true);
    }
}

// Only the trailing and bottom edges give way; a missing edge is skipped.
void SwiftUIMeasurementContainerBase::applyPriorities(const Constraints& constraints,
                                                      const ResolvedStrategy& strategy) {
    constexpr UILayoutPriority required = UILayoutPriority::required;
    constexpr UILayoutPriority almostRequired{999};
    // At 999 an edge can yield when the content's own size conflicts with the container's, where a
    // required edge could not.
    const auto [trailing, bottom] = std::visit(
        [&](const auto& resolved) -> std::pair<UILayoutPriority, UILayoutPriority> {
            using R = std::decay_t<decltype(resolved)>;
            if constexpr (std::is_same_v<R, Intrinsic>) return {almostRequired, almostRequired};
            else if constexpr (std::is_same_v<R, Proposed>) return {required, required};
            else if constexpr (std::is_same_v<R, IntrinsicHeightProposedWidth>) return {required, almostRequired};
            else return {almostRequired, required};
        },
        strategy);
    if (auto found = constraints.find(NSLayoutAttribute::trailing); found != constraints.end()) {
        found->second->setPriority(trailing);
    }
    if (auto found = constraints.find(NSLayoutAttribute::bottom); found != constraints.end()) {
        found->second->setPriority(bottom);
    }
}

SwiftUIMeasurementContainerBase::ResolvedStrategy SwiftUIMeasurementContainerBase::resolvedMeasurementStrategy() {
    if (resolvedStrategy_) {
        return *resolvedStrategy_;
    }
    // A lambda, so that only intrinsic and automatic pay for this layout pass. The low fitting
    // priority on both axes asks for the smallest size the content's constraints allow.
    const auto compressed = [&] {
        return anyContent_->systemLayoutSizeFitting(layoutFittingCompressedSize, UILayoutPriority::fittingSizeLevel,
                                                    UILayoutPriority::fittingSizeLevel);
    };
    ResolvedStrategy resolved = Proposed{};
    switch (strategy_) {
    case Strategy::proposed: resolved = Proposed{}; break;
    case Strategy::intrinsicHeightProposedWidth: resolved = IntrinsicHeightProposedWidth{}; break;
    case Strategy::intrinsicWidthProposedHeight: resolved = IntrinsicWidthProposedHeight{}; break;
    case Strategy::intrinsic: resolved = Intrinsic{compressed()}; break;
    case Strategy::automatic: {
        const CGSize size = compressed();
        const CGFloat w = size.width;
        const CGFloat h = size.height;
        // The label test comes first because such content also has a positive size: 120 by 40 with
        // such a label takes the proposed width, while 120 by 40 without one becomes Intrinsic and
        // 0 by 40 takes the proposed width again.
        if (w > 0 && hasLabelWithPreferredWidth(*anyContent_)) resolved = IntrinsicHeightProposedWidth{};
        else if (w <= 0 && h <= 0) resolved = Proposed{};
        else if (w <= 0 && h > 0) resolved = IntrinsicHeightProposedWidth{};
        else if (w > 0 && h <= 0) resolved = IntrinsicWidthProposedHeight{};
        // Both positive, or a dimension that is not a number.
        else resolved = Intrinsic{size};
        break;
    }
    }
    resolvedStrategy_ = resolved;
    return resolved;
}

CGSize SwiftUIMeasurementContainerBase::measureContent() {
    // Recorded so that layoutSubviews can tell whether the bounds have moved since this
    // measurement.
    latestMeasurementBoundsSize_ = bounds().size;
    const ResolvedStrategy strategy = resolvedMeasurementStrategy();
    applyPriorities(uiViewConstraints_, strategy);
    // An open dimension falls back to the current bounds, so a proposal of 200 by open in bounds
    // of 320 by 480 gives 200 by 480.
    const CGSize available{proposedSize_.width == noIntrinsicMetric ? bounds().size.width : proposedSize_.width,
                           proposedSize_.height == noIntrinsicMetric ? bounds().size.height : proposedSize_.height};
    // A dimension left at noIntrinsicMetric is filled from the available size below; Proposed
    // leaves both that way.
    CGSize measured{noIntrinsicMetric, noIntrinsicMetric};
    if (std::holds_alternative<IntrinsicHeightProposedWidth>(strategy)) {
        // The 999 priority holds the width close to the available one while the low vertical
        // priority lets the height shrink to what the content needs.
        measured.height = anyContent_
                              ->systemLayoutSizeFitting(CGSize(available.width, layoutFittingCompressedSize.height),
                                                        UILayoutPriority{999}, UILayoutPriority::fittingSizeLevel)
                              .height;
    } else if (std::holds_alternative<IntrinsicWidthProposedHeight>(strategy)) {
        measured.width = anyContent_
                             ->systemLayoutSizeFitting(CGSize(layoutFittingCompressedSize.width, available.height),
                                                       UILayoutPriority::fittingSizeLevel, UILayoutPriority{999})
                             .width;
    } else if (const auto* intrinsic = std::get_if<Intrinsic>(&strategy)) {
        // Content of 300 by 50 under a proposal of 200 by open, with no earlier intrinsic width,
        // gets an open width and a fitting size of 200 by 50. Had the stored intrinsic width been
        // 200, the width would stay 300.
        measured = intrinsic->size;
        // Wider than the proposal: open, so that the content is compressed to the proposal;
        // unless the proposal is the width it already had.
        if (proposedSize_.width != noIntrinsicMetric && measured.width > available.width &&
            intrinsicContentSize_.width != proposedSize_.width) {
            measured.width = noIntrinsicMetric;
        }
        if (proposedSize_.height != noIntrinsicMetric && measured.height > available.height &&
            intrinsicContentSize_.height != proposedSize_.height) {
            measured.height = noIntrinsicMetric;
        }
    }
    // Must follow the comparisons above, which read the intrinsic size of the previous
    // measurement.
    intrinsicContentSize_ = measured;
    const CGSize fitting{measured.width == noIntrinsicMetric ? available.width : measured.width,
                         measured.height == noIntrinsicMetric ? available.height : measured.height};
    measuredFittingSize_ = fitting;
    return fitting;
}

CGSize SwiftUIMeasurementContainerBase::fittingSize() {
    return measuredFittingSize_ ? *measuredFittingSize_ : measureContent();
}

// The resolved strategy survives, since resolving it never reads the proposal. The comparison
// matters because the host passes its proposal before every size question.
void SwiftUIMeasurementContainerBase::setProposedSize(CGSize size) {
    if (size.width != proposedSize_.width || size.height != proposedSize_.height) {
        proposedSize_ = size;
        measuredFittingSize_.reset();
    }
}

void SwiftUIMeasurementContainerBase::setStrategy(Strategy strategy) {
    if (strategy != strategy_) {
        strategy_ = strategy;
        resolvedStrategy_.reset();
        measuredFittingSize_.reset();
    }
}

// Content changes can alter the compressed size, so the strategy has to be resolved anew along
// with the fitting size.
void SwiftUIMeasurementContainerBase::invalidateIntrinsicContentSize() {
    UIView::invalidateIntrinsicContentSize();
    resolvedStrategy_.reset();
    measuredFittingSize_.reset();
}

void SwiftUIMeasurementContainerBase::layoutSubviews() {
    UIView::layoutSubviews();
    // Before the first measurement there is no recorded size, so early layout passes do not
    // invalidate anything.
    if (latestMeasurementBoundsSize_ && !(bounds().size == *latestMeasurementBoundsSize_)) {
        // The base's invalidation only: the host asks again, the caches stay.
        UIView::invalidateIntrinsicContentSize();
    }
}

} // namespace tavelo
