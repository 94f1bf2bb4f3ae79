#pragma once

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIView.hpp"
#include "tavelo/ui/SwiftUIMeasurementContainerStrategy.hpp"

#include <map>
#include <memory>
#include <optional>
#include <variant>

namespace tavelo {

// Whether the view is a label with a positive preferred layout width, or holds one; subviews are
// asked in order, up to the first that answers yes.
bool hasLabelWithPreferredWidth(const UIView& view);

// The untyped part of SwiftUIMeasurementContainer: a view that holds one content view pinned to
// its four edges and answers the declarative host's size questions by measuring it.
//
// The strategy is resolved once and cached: automatic measures the compressed content (w, h)
// and picks, in this order, intrinsicHeightProposedWidth when w > 0 and the content holds a
// label with a preferred width; proposed when w <= 0 and h <= 0; intrinsicHeightProposedWidth
// when w <= 0 < h; intrinsicWidthProposedHeight when h <= 0 < w; else intrinsic of (w, h) (also
// for a dimension that is not a number). The fitting size is cached too. A changed strategy and
// invalidateIntrinsicContentSize drop both caches; a changed proposal drops the fitting size
// only. A bounds change seen in layoutSubviews after a measurement only asks the host again.
// Leading and top stay required; the strategy sets the trailing and bottom priorities.
class SwiftUIMeasurementContainerBase : public UIView {
public:
    using Strategy = SwiftUIMeasurementContainerStrategy;
    using Constraints = std::map<NSLayoutAttribute, NSLayoutConstraintRef>;

    // The size last proposed; an open dimension holds noIntrinsicMetric.
    CGSize proposedSize() const noexcept { return proposedSize_; }
    void setProposedSize(CGSize size);
    Strategy strategy() const noexcept { return strategy_; }
    void setStrategy(Strategy strategy);
    // The size answered to the host: the cached one, else a new measurement.
    CGSize fittingSize();
    // The content's four edge constraints, keyed by their attribute.
    const Constraints& uiViewConstraints() const noexcept { return uiViewConstraints_; }

    CGSize intrinsicContentSize() const override { return intrinsicContentSize_; }
    void invalidateIntrinsicContentSize() override;
    void layoutSubviews() override;

protected:
    SwiftUIMeasurementContainerBase(std::shared_ptr<UIView> content, Strategy strategy);
    // Adds the content and pins it; run once by the typed container's factory.
    void pinContent();

private:
    struct Proposed {};
    struct IntrinsicHeightProposedWidth {};
    struct IntrinsicWidthProposedHeight {};
    struct Intrinsic {
        CGSize size;
    };
    using ResolvedStrategy =
        std::variant<Intrinsic, Proposed, IntrinsicHeightProposedWidth, IntrinsicWidthProposedHeight>;

    static void applyPriorities(const Constraints& constraints, const ResolvedStrategy& strategy);
    ResolvedStrategy resolvedMeasurementStrategy();
    CGSize measureContent();

    std::shared_ptr<UIView> anyContent_;
    CGSize proposedSize_{noIntrinsicMetric, noIntrinsicMetric};
    Strategy strategy_;
    CGSize intrinsicContentSize_{noIntrinsicMetric, noIntrinsicMetric};
    std::optional<CGSize> latestMeasurementBoundsSize_;
    Constraints uiViewConstraints_;
    std::optional<ResolvedStrategy> resolvedStrategy_;
    std::optional<CGSize> measuredFittingSize_;
};

// The container of a content view of type Content. It starts with a zero frame. There is no way
// to make one from an archive or from a frame alone.
template <class Content>
class SwiftUIMeasurementContainer : public SwiftUIMeasurementContainerBase {
public:
    static std::shared_ptr<SwiftUIMeasurementContainer> make(std::shared_ptr<Content> content, Strategy strategy) {
        auto container = UIView::make<SwiftUIMeasurementContainer>(std::move(content), strategy);
        container->pinContent();
        return container;
    }

    const std::shared_ptr<Content>& content() const noexcept { return content_; }

protected:
    SwiftUIMeasurementContainer(std::shared_ptr<Content> content, Strategy strategy)
        : SwiftUIMeasurementContainerBase(content, strategy), content_(std::move(content)) {}

private:
    std::shared_ptr<Content> content_;
};

} // namespace tavelo
