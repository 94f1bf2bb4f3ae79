#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/dynamic/KeypathSearchable.hpp"

#include <benchmark/benchmark.h>

namespace tavelo {
namespace {

// A balanced tree of groups with one "Color" property each, as shape groups have.
struct Group : KeypathSearchable {
    std::string name;
    Properties properties;
    Children children;
    std::string keypathName() const override { return name; }
    Properties keypathProperties() const override { return properties; }
    Children childKeypaths() const override { return children; }
    std::shared_ptr<CALayer> keypathLayer() const override { return nullptr; }
};

std::shared_ptr<Group> tree(int depth, int fanOut, const std::string& name) {
    auto group = std::make_shared<Group>();
    group->name = name;
    group->properties.emplace("Color", makeNodeProperty(TaveloVector1D(0)));
    if (depth > 0) {
        for (int i = 0; i < fanOut; ++i) {
            group->children.push_back(tree(depth - 1, fanOut, "Group " + std::to_string(i + 1)));
        }
    }
    return group;
}

// Plain names against prefix wildcards (grapheme breaking) over the same keys.
void BM_MatchKey(benchmark::State& state) {
    const std::string key = state.range(0) == 0 ? "Group 12" : "Gro*12";
    const std::string name = "Group 12";
    for (auto _ : state) {
        benchmark::DoNotOptimize(matchesKeypathKey(key, name));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchKey)->Arg(0)->Arg(1);

// Every "Color" of a 4-level, fan-out-4 tree (341 groups) through "**", items = nodes visited.
void BM_NodePropertiesDoubleStar(benchmark::State& state) {
    const auto root = tree(4, 4, "Layer");
    const AnimationKeypath keypath = "Layer.**.Color";
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->nodeProperties(keypath));
    }
    state.SetItemsProcessed(state.iterations() * 341);
}
BENCHMARK(BM_NodePropertiesDoubleStar);

} // namespace
} // namespace tavelo
