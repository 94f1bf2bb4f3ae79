// The measurement container's size questions: a first measurement (resolving the strategy and
// measuring) against a repeated question with the same proposal, which the caches answer. The
// floor is one fitting pass of the same content.
#include "tavelo/ui/SwiftUIMeasurementContainer.hpp"

#include "platform/uikit/UILabel.hpp"

#include <benchmark/benchmark.h>

namespace tavelo {
namespace {

class SizedContent : public UIView {
public:
    CGSize intrinsicContentSize() const override { return {300, 200}; }
};

using Container = SwiftUIMeasurementContainer<SizedContent>;

std::shared_ptr<Container> makeContainer() {
    auto content = UIView::make<SizedContent>();
    content->addSubview(UIView::make<UILabel>());
    return Container::make(content, SwiftUIMeasurementContainerStrategy::automatic);
}

void BM_FittingPass(benchmark::State& state) {
    const auto container = makeContainer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(container->content()->systemLayoutSizeFitting(
            UIView::layoutFittingCompressedSize, UILayoutPriority::fittingSizeLevel,
            UILayoutPriority::fittingSizeLevel));
    }
}
BENCHMARK(BM_FittingPass);

void BM_FirstMeasurement(benchmark::State& state) {
    const auto container = makeContainer();
    container->setProposedSize(CGSize(100, UIView::noIntrinsicMetric));
    for (auto _ : state) {
        container->invalidateIntrinsicContentSize();
        benchmark::DoNotOptimize(container->fittingSize());
    }
}
BENCHMARK(BM_FirstMeasurement);

void BM_CachedSizeQuestion(benchmark::State& state) {
    const auto container = makeContainer();
    const CGSize proposal(100, UIView::noIntrinsicMetric);
    container->setProposedSize(proposal);
    container->fittingSize();
    for (auto _ : state) {
        container->setStrategy(SwiftUIMeasurementContainerStrategy::automatic);
        container->setProposedSize(proposal);
        benchmark::DoNotOptimize(container->fittingSize());
    }
}
BENCHMARK(BM_CachedSizeQuestion);

} // namespace
} // namespace tavelo
