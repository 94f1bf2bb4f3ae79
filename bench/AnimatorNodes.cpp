// The main-thread engine refreshes the node chain of every shape layer on every frame. A
// generated chain of path nodes whose every property moves from frame 0 to 60:
// - BM_DirectEvaluation: the floor, the same keyframe groups evaluated by interpolators directly;
// - BM_RefreshContents: the content walk at a new frame, which evaluates every property (compare
//   with the floor: the framework's own cost);
// - BM_RefreshTree: both walks at a new frame, the paths rebuilt too;
// - BM_RefreshStillFrame: both walks at new frames past the last keyframe, where nothing changes;
// - BM_RefreshSameFrame: both walks again at the frame just refreshed.
// Times are per node ("per_node"), for chains of 40 and 300 nodes.
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/mainthread/EllipseNode.hpp"
#include "tavelo/mainthread/RectangleNode.hpp"
#include "tavelo/mainthread/ShapeNode.hpp"
#include "tavelo/mainthread/StarNode.hpp"
#include "tavelo/mainthread/TrimPathNode.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tavelo;

constexpr double kLastKeyframe = 60;

// Two eased keyframes from `from` at 0 to `to` at 60.
std::string moving(const std::string& from, const std::string& to) {
    return "{\"k\": [{\"t\": 0, \"s\": " + from + ", \"o\": {\"x\": [0.4], \"y\": [0]}, \"i\": {\"x\": [0.6], \"y\": [1]}}, "
           "{\"t\": 60, \"s\": " + to + "}]}";
}

template <typename Item>
std::shared_ptr<const Item> decodeItem(const std::string& json) {
    const JSONDocument document = JSONDocument::parse(json);
    return std::make_shared<const Item>(Decoder(document.root()));
}

struct Generated {
    std::vector<std::shared_ptr<const ShapeItem>> items;
    std::shared_ptr<AnimatorNode> root;
    std::vector<KeyframeInterpolator<TaveloVector3D>> points;
    std::vector<KeyframeInterpolator<TaveloVector1D>> scalars;
    std::vector<KeyframeInterpolator<BezierPath>> paths;
};

// Ellipses, rectangles, stars and free paths in turn, with a trim after every fifty and at the end.
Generated generate(int count) {
    Generated g;
    std::vector<std::shared_ptr<PathOutputNode>> outputs;
    const std::string path0 = "[{\"c\": true, \"v\": [[0,0],[10,0],[10,10],[0,10]], \"i\": [[0,0],[0,0],[0,0],[0,0]], "
                              "\"o\": [[0,0],[0,0],[0,0],[0,0]]}]";
    const std::string path1 = "[{\"c\": true, \"v\": [[0,0],[20,0],[20,20],[0,20]], \"i\": [[0,0],[0,0],[0,0],[0,0]], "
                              "\"o\": [[0,0],[0,0],[0,0],[0,0]]}]";
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<AnimatorNode> node;
        switch (i % 4) {
        case 0: {
            auto item = decodeItem<Ellipse>("{\"ty\": \"el\", \"nm\": \"E\", \"p\": " + moving("[0, 0]", "[50, 50]") +
                                            ", \"s\": " + moving("[10, 10]", "[40, 20]") + "}");
            g.points.emplace_back(item->position->keyframes());
            g.points.emplace_back(item->size->keyframes());
            auto path = std::make_shared<EllipseNode>(g.root, *item);
            outputs.push_back(path->pathOutput());
            node = path;
            g.items.push_back(item);
            break;
        }
        case 1: {
            auto item = decodeItem<Rectangle>("{\"ty\": \"rc\", \"nm\": \"R\", \"p\": " + moving("[0, 0]", "[50, 50]") +
                                              ", \"s\": " + moving("[10, 10]", "[40, 20]") + ", \"r\": " +
                                              moving("[0]", "[5]") + "}");
            g.points.emplace_back(item->position->keyframes());
            g.points.emplace_back(item->size->keyframes());
            g.scalars.emplace_back(item->cornerRadius->keyframes());
            auto path = std::make_shared<RectangleNode>(g.root, *item);
            outputs.push_back(path->pathOutput());
            node = path;
            g.items.push_back(item);
            break;
        }
        case 2: {
            auto item = decodeItem<Star>("{\"ty\": \"sr\", \"nm\": \"S\", \"sy\": 1, \"p\": " + moving("[0, 0]", "[50, 50]") +
                                         ", \"or\": " + moving("[20]", "[40]") + ", \"ir\": " + moving("[5]", "[10]") +
                                         ", \"os\": " + moving("[0]", "[10]") + ", \"is\": " + moving("[0]", "[10]") +
                                         ", \"r\": " + moving("[0]", "[90]") + ", \"pt\": " + moving("[5]", "[7]") + "}");
            g.points.emplace_back(item->position->keyframes());
            for (const auto* group : {&item->outerRadius, &item->innerRadius, &item->outerRoundness,
                                      &item->innerRoundness, &item->rotation, &item->points}) {
                g.scalars.emplace_back((*group)->keyframes());
            }
            auto path = std::make_shared<StarNode>(g.root, *item);
            outputs.push_back(path->pathOutput());
            node = path;
            g.items.push_back(item);
            break;
        }
        default: {
            auto item = decodeItem<Shape>("{\"ty\": \"sh\", \"nm\": \"P\", \"ks\": " + moving(path0, path1) + "}");
            g.paths.emplace_back(item->path->keyframes());
            auto path = std::make_shared<ShapeNode>(g.root, *item);
            outputs.push_back(path->pathOutput());
            node = path;
            g.items.push_back(item);
            break;
        }
        }
        g.root = node;
        if (i % 50 == 49 || i + 1 == count) {
            auto item = decodeItem<Trim>("{\"ty\": \"tm\", \"nm\": \"T\", \"s\": " + moving("[0]", "[20]") +
                                         ", \"e\": " + moving("[100]", "[80]") + ", \"o\": {\"k\": 0}, \"m\": 2}");
            g.scalars.emplace_back(item->start->keyframes());
            g.scalars.emplace_back(item->end->keyframes());
            g.scalars.emplace_back(item->offset->keyframes());
            g.root = std::make_shared<TrimPathNode>(g.root, *item, outputs);
            g.items.push_back(item);
        }
    }
    g.root->refreshTree(0, true);
    return g;
}

void perNode(benchmark::State& state) {
    const auto count = static_cast<double>(state.range(0));
    const double trims = std::ceil(count / 50);
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * (count + trims),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Frames 0.5, 1.5, ... inside the keyframes, in order.
double nextMovingFrame(double frame) { return frame + 1 < kLastKeyframe ? frame + 1 : 0.5; }

void BM_DirectEvaluation(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)));
    double frame = 0.5;
    for (auto _ : state) {
        for (auto& interpolator : g.points) benchmark::DoNotOptimize(interpolator.value(frame));
        for (auto& interpolator : g.scalars) benchmark::DoNotOptimize(interpolator.value(frame));
        for (auto& interpolator : g.paths) benchmark::DoNotOptimize(interpolator.value(frame));
        frame = nextMovingFrame(frame);
    }
    perNode(state);
}

void BM_RefreshContents(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)));
    double frame = 0.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.root->refreshContents(frame, false));
        frame = nextMovingFrame(frame);
    }
    perNode(state);
}

void BM_RefreshTree(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)));
    double frame = 0.5;
    for (auto _ : state) {
        g.root->refreshTree(frame, false);
        frame = nextMovingFrame(frame);
    }
    perNode(state);
}

void BM_RefreshStillFrame(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)));
    double frame = kLastKeyframe + 1;
    g.root->refreshTree(frame, false);
    for (auto _ : state) {
        frame += 1;
        g.root->refreshTree(frame, false);
    }
    perNode(state);
}

void BM_RefreshSameFrame(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)));
    g.root->refreshTree(10, false);
    for (auto _ : state) g.root->refreshTree(10, false);
    perNode(state);
}

BENCHMARK(BM_DirectEvaluation)->Arg(40)->Arg(300);
BENCHMARK(BM_RefreshContents)->Arg(40)->Arg(300);
BENCHMARK(BM_RefreshTree)->Arg(40)->Arg(300);
BENCHMARK(BM_RefreshStillFrame)->Arg(40)->Arg(300);
BENCHMARK(BM_RefreshSameFrame)->Arg(40)->Arg(300);

} // namespace
