// The main-thread engine refreshes the node tree of every shape layer on every frame. A
// generated shape layer of groups (each an ellipse, a rectangle, a star, a free path, a fill, a
// stroke and a transform, every property moving from frame 0 to 60), of 8 or 40 groups (50 or
// 250 nodes):
// - BM_DirectEvaluation: the floor, the same keyframe groups evaluated by interpolators directly;
// - BM_RefreshContents: the content walk at a new frame, which evaluates every property (the
//   framework's own cost is its excess over the floor);
// - BM_RefreshTree: both walks at a new frame, paths and paints rebuilt too;
// - BM_RefreshStillFrame: both walks at new frames past the last keyframe, where nothing changes;
// - BM_RefreshSameFrame: both walks again at the frame just refreshed.
// Times are per node ("per_node").
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/mainthread/NodeTree.hpp"
#include "tavelo/model/Ellipse.hpp"
#include "tavelo/model/Fill.hpp"
#include "tavelo/model/Group.hpp"
#include "tavelo/model/Rectangle.hpp"
#include "tavelo/model/Shape.hpp"
#include "tavelo/model/ShapeTransform.hpp"
#include "tavelo/model/Star.hpp"
#include "tavelo/model/Stroke.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tavelo;

// The same 60 stands as a literal in the JSON that moving() writes, so the two must change
// together: nextMovingFrame wraps below this value and BM_RefreshStillFrame starts beyond it.
constexpr double kLastKeyframe = 60;
constexpr int kNodesPerGroup = 7; // six items and the group

// Two eased keyframes from `from` at 0 to `to` at 60.
std::string moving(const std::string& from, const std::string& to) {
    // Both arguments are pasted in as raw JSON, so they must already be arrays, even for a single
    // number ("[5]"). The easing handles "o" and "i" sit on the first keyframe, since they shape
    // the span that follows it; the last keyframe has no span after it and carries none.
    return "{\"k\": [{\"t\": 0, \"s\": " + from +
           ", \"o\": {\"x\": [0.4], \"y\": [0]}, \"i\": {\"x\": [0.6], \"y\": [1]}}, "
           "{\"t\": 60, \"s\": " +
           to + "}]}";
}

// Takes no index: every call returns the same text, so the work grows with the number of groups
// and not with their content.
std::string group() {
    // A 10 x 10 square that grows to 20 x 20. Both keyframes have four vertices, so each vertex
    // has a partner to move towards.
    const std::string path0 = "[{\"c\": true, \"v\": [[0,0],[10,0],[10,10],[0,10]], \"i\": [[0,0],[0,0],[0,0],[0,0]], "
                              "\"o\": [[0,0],[0,0],[0,0],[0,0]]}]";
    const std::string path1 = "[{\"c\": true, \"v\": [[0,0],[20,0],[20,20],[0,20]], \"i\": [[0,0],[0,0],[0,0],[0,0]], "
                              "\"o\": [[0,0],[0,0],[0,0],[0,0]]}]";
    const std::string point = moving("[0, 0]", "[50, 50]");
    const std::string size = moving("[10, 10]", "[40, 20]");
    std::ostringstream json;
    // Apart from types and names, only "sy", the fill's "r", "lc", "lj" and "ml" are constants;
    // the other values go through moving(). "sy" 1 picks the star, the kind that uses the inner
    // radius and roundness, so those tracks count too.
    json << "{\"ty\": \"gr\", \"nm\": \"G\", \"it\": ["
         << "{\"ty\": \"el\", \"nm\": \"E\", \"p\": " << point << ", \"s\": " << size << "}, "
         << "{\"ty\": \"rc\", \"nm\": \"R\", \"p\": " << point << ", \"s\": " << size
         << ", \"r\": " << moving("[0]", "[5]") << "}, {\"ty\": \"sr\", \"nm\": \"S\", \"sy\": 1, \"p\": " << point
         << ", \"or\": " << moving("[20]", "[40]") << ", \"ir\": " << moving("[5]", "[10]")
         << ", \"os\": " << moving("[0]", "[10]") << ", \"is\": " << moving("[0]", "[10]")
         << ", \"r\": " << moving("[0]", "[90]") << ", \"pt\": " << moving("[5]", "[7]")
         << "}, {\"ty\": \"sh\", \"nm\": \"P\", \"ks\": " << moving(path0, path1) << "}, "
         << "{\"ty\": \"fl\", \"nm\": \"F\", \"c\": " << moving("[1, 0, 0, 1]", "[0, 0, 1, 1]")
         << ", \"o\": " << moving("[100]", "[50]") << ", \"r\": 1}, "
         << "{\"ty\": \"st\", \"nm\": \"L\", \"c\": " << moving("[0, 1, 0, 1]", "[1, 0, 1, 1]")
         << ", \"o\": " << moving("[100]", "[50]") << ", \"w\": " << moving("[1]", "[4]")
         << ", \"lc\": 1, \"lj\": 1, \"ml\": 4}, "
         << "{\"ty\": \"tr\", \"nm\": \"T\", \"p\": " << point << ", \"a\": " << moving("[0, 0]", "[5, 5]")
         << ", \"s\": " << moving("[100, 100]", "[50, 50]") << ", \"r\": " << moving("[0]", "[45]")
         << ", \"o\": " << moving("[100]", "[50]") << ", \"sk\": " << moving("[0]", "[10]")
         << ", \"sa\": " << moving("[0]", "[30]") << "}]}";
    return json.str();
}

// The keyframes of every item, for the floor.
struct Interpolators {
    // One list per value type, filled by collect() and walked by evaluate(). Positions, sizes,
    // anchors and scales all share the 3D vectors.
    std::vector<KeyframeInterpolator<TaveloVector3D>> points;
    std::vector<KeyframeInterpolator<TaveloVector1D>> scalars;
    std::vector<KeyframeInterpolator<TaveloColor>> colors;
    std::vector<KeyframeInterpolator<BezierPath>> paths;

    // Makes one interpolator from the group's keyframes; a null group, a property the item does
    // not have, adds nothing.
    template <typename T>
    static void add(std::vector<KeyframeInterpolator<T>>& list, const KeyframeGroupPtr<T>& group) {
        if (group) list.emplace_back(group->keyframes());
    }

    // Goes down through nested groups and sorts each item's properties into the lists. An item
    // type without a branch is passed over silently, so a new kind of item in group() needs one
    // here too, or the floor would leave out work that the node tree does.
    void collect(const ShapeItem& item) {
        if (const auto* g = dynamic_cast<const Group*>(&item)) {
            for (const auto& inner : g->items) collect(*inner);
        } else if (const auto* e = dynamic_cast<const Ellipse*>(&item)) {
            add(points, e->position), add(points, e->size);
        } else if (const auto* r = dynamic_cast<const Rectangle*>(&item)) {
            add(points, r->position), add(points, r->size), add(scalars, r->cornerRadius);
        } else if (const auto* s = dynamic_cast<const Star*>(&item)) {
            add(points, s->position);
            for (const auto* group :
                 {&s->outerRadius, &s->innerRadius, &s->outerRoundness, &s->innerRoundness, &s->rotation, &s->points}) {
                add(scalars, *group);
            }
        } else if (const auto* p = dynamic_cast<const Shape*>(&item)) {
            add(paths, p->path);
        } else if (const auto* f = dynamic_cast<const Fill*>(&item)) {
            add(colors, f->color), add(scalars, f->opacity);
        } else if (const auto* l = dynamic_cast<const Stroke*>(&item)) {
            add(colors, l->color), add(scalars, l->opacity), add(scalars, l->width);
        } else if (const auto* t = dynamic_cast<const ShapeTransform*>(&item)) {
            add(points, t->anchor), add(points, t->position), add(points, t->scale);
            for (const auto* group :
                 {&t->rotationX, &t->rotationY, &t->rotationZ, &t->opacity, &t->skew, &t->skewAxis}) {
                add(scalars, *group);
            }
        }
    }

    // Evaluates every interpolator at every call, with no check for an unchanged frame.
    // DoNotOptimize keeps the compiler from dropping values that nobody reads.
    void evaluate(double frame) {
        for (auto& interpolator : points) benchmark::DoNotOptimize(interpolator.value(frame));
        for (auto& interpolator : scalars) benchmark::DoNotOptimize(interpolator.value(frame));
        for (auto& interpolator : colors) benchmark::DoNotOptimize(interpolator.value(frame));
        for (auto& interpolator : paths) benchmark::DoNotOptimize(interpolator.value(frame));
    }
};

// The items stay next to the tree made from them. Members are destroyed in reverse order, so the
// tree goes before the items.
struct Generated {
    ShapeItemList items;
    NodeTree tree;
};

Generated generate(int groups) {
    // The outer group exists only to give the parser a single root object; its children are what
    // is kept below.
    std::string list = "{\"ty\": \"gr\", \"nm\": \"Layer\", \"it\": [";
    for (int i = 0; i < groups; ++i) list += (i ? ", " : "") + group();
    list += "]}";
    const JSONDocument document = JSONDocument::parse(list);
    Generated g;
    g.items = Group(Decoder(document.root())).items;
    g.tree = makeNodeTree(g.items);
    // The first refresh, the only one that passes true, happens here, outside the timed loops. It
    // leaves the tree at frame 0, so the benchmarks' first frame, 0.5, is a new one.
    g.tree.rootNode->refreshTree(0, true);
    return g;
}

void perNode(benchmark::State& state) {
    // kIsRate divides the node count by the measured time and kInvert turns that over, giving
    // seconds per node. With 8 groups, 1000 iterations count as 1000 x 8 x 7 = 56000. Call it
    // after the loop, when the iteration count is final; the outer group of generate() is not
    // counted.
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                        static_cast<double>(state.range(0) * kNodesPerGroup),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Frames 0.5, 1.5, ... inside the keyframes, in order.
double nextMovingFrame(double frame) { return frame + 1 < kLastKeyframe ? frame + 1 : 0.5; }

void BM_DirectEvaluation(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)));
    Interpolators interpolators;
    // Collected from the same items the tree is built from, so that the floor and the walks
    // evaluate the same keyframes.
    for (const auto& item : g.items) interpolators.collect(*item);
    // The frames run 0.5, 1.5, up to 59.5 and then back to 0.5: sixty different frames, none of
    // them on a keyframe.
    double frame = 0.5;
    for (auto _ : state) {
        interpolators.evaluate(frame);
        frame = nextMovingFrame(frame);
    }
    perNode(state);
}

void BM_RefreshContents(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)));
    double frame = 0.5;
    for (auto _ : state) {
        // Passes false, so the walk itself decides what is out of date; each frame differs from
        // the one before, so there is new work every time.
        benchmark::DoNotOptimize(g.tree.rootNode->refreshContents(frame, false));
        frame = nextMovingFrame(frame);
    }
    perNode(state);
}

void BM_RefreshTree(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)));
    double frame = 0.5;
    for (auto _ : state) {
        // The excess over BM_RefreshContents at the same frames is the cost of the second walk.
        g.tree.rootNode->refreshTree(frame, false);
        frame = nextMovingFrame(frame);
    }
    perNode(state);
}

void BM_RefreshStillFrame(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)));
    double frame = kLastKeyframe + 1;
    // Refreshed once at 61 before timing, so that the change to the final values is not measured;
    // the loop starts at 62.
    g.tree.rootNode->refreshTree(frame, false);
    for (auto _ : state) {
        frame += 1;
        g.tree.rootNode->refreshTree(frame, false);
    }
    perNode(state);
}

void BM_RefreshSameFrame(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)));
    // Frame 10 lies amid the motion, so any saving comes from the repeated frame and not from
    // values at rest. This first call makes even the first timed refresh a repeat.
    g.tree.rootNode->refreshTree(10, false);
    for (auto _ : state) g.tree.rootNode->refreshTree(10, false);
    perNode(state);
}

// The argument is the number of groups, read as state.range(0). If the cost is linear, per_node
// stays about the same from 8 to 40.
BENCHMARK(BM_DirectEvaluation)->Arg(8)->Arg(40);
BENCHMARK(BM_RefreshContents)->Arg(8)->Arg(40);
BENCHMARK(BM_RefreshTree)->Arg(8)->Arg(40);
BENCHMARK(BM_RefreshStillFrame)->Arg(8)->Arg(40);
BENCHMARK(BM_RefreshSameFrame)->Arg(8)->Arg(40);

} // namespace
