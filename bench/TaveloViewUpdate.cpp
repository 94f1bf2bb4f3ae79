// One host pass of a declarative animation view whose value did not change, as a realtime view
// makes at every tick: the update step compares and changes nothing. The floor is a pass of the
// bare hosting wrapper over the same hosted view, without the update step.
#include "platform/declarative/HostingController.hpp"
#include "support/Fixtures.hpp"
#include "tavelo/ui/TaveloView.hpp"

#include <benchmark/benchmark.h>

namespace tavelo {
namespace {

constexpr std::string_view kDocument = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":100,"h":100,
  "layers":[{"ind":1,"ty":1,"nm":"Solid","sc":"#00ff00","sw":100,"sh":100,"ip":0,"op":60,"st":0,"ks":{}}]})";

void BM_BareHostingPass(benchmark::State& state) {
    const auto animation = test::decodeDocument(kDocument);
    const TaveloView::Hosting hosting({}, SwiftUIMeasurementContainerStrategy::automatic, std::monostate(),
                                      [animation] { return TaveloAnimationView::make(animation); });
    HostingController host;
    host.update(hosting);
    for (auto _ : state) {
        host.update(hosting);
    }
}
BENCHMARK(BM_BareHostingPass);

void BM_UnchangedTaveloViewPass(benchmark::State& state) {
    const auto animation = test::decodeDocument(kDocument);
    const TaveloView view = TaveloView(animation).looping().animationSpeed(2).animationDidFinish([](bool) {});
    HostingController host;
    host.update(view);
    for (auto _ : state) {
        host.update(view);
    }
}
BENCHMARK(BM_UnchangedTaveloViewPass);

} // namespace
} // namespace tavelo
