// A generated shape-heavy document (300 groups of filled, stroked and trimmed ellipses,
// rectangles and stars) through the Core Animation engine at 512 × 512. BM_ShapesFrame: the time
// per rendered frame, with "floor_ratio" the frame over drawing the same final paths straight
// through the Cairo-backed context (aim at most 1.5). BM_ShapesBuild: building the layer tree and
// its animations, with "vs_decode" over decoding the document, both measured in the same run.
#include <benchmark/benchmark.h>

#include "platform/coregraphics/CGContext.hpp"
#include "platform/coregraphics/CGPathMeasure.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/core/BezierPath.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace tavelo;

// Builds a grid of small shapes twice from one list: as a document for the engine, and as
// ready-made paths drawn directly for comparison. The document goes through decoding, root
// construction, a render server and a Screen, while the paths go straight to a bitmap context. The
// shape sizes, trim and stroke settings appear in both the document text and the direct drawing,
// so they have to change together. One benchmark repeats only the rendering of a prepared frame,
// the other repeats construction up to the first tick.
constexpr int kSide = 512;
constexpr int kColumns = 20;
constexpr int kGroups = 300;

// One group as the document gives it and as the floor draws it.
struct Group {
    int kind; // 0 filled and stroked ellipse, 1 stroked and trimmed rectangle, 2 filled star
    CGPoint position;
    TaveloColor color;
};

std::vector<Group> groups() {
    std::vector<Group> out;
    for (int n = 0; n < kGroups; ++n) {
        // The 300 groups fill 15 rows of 20: group 299 falls in column 19 and row 14, at (497.5,
        // 461), where a star of radius 10 still fits into 512. The row number relies on integer
        // division.
        const double x = 13 + (n % kColumns) * 25.5, y = 13 + (n / kColumns) * 32;
        // Kinds rotate, so there are 100 of each; the factors spread the colours, and group 3 gets
        // red 0.11 and green 0.59.
        out.push_back({n % 3, {x, y}, TaveloColor((n * 37 % 100) / 100.0, (n * 53 % 100) / 100.0, 0.5, 1)});
    }
    return out;
}

std::string number(double v) {
    return std::to_string(v);
}

std::string color(const TaveloColor& c) {
    std::string text = "[";
    // The colour's own alpha is not read, as the text ends in a fixed 1: group 3 gives
    // [0.110000,0.590000,0.500000,1].
    for (const double component : {c.r, c.g, c.b}) {
        text += number(component);
        text += ',';
    }
    return text + "1]";
}

// Each path centred on the group's origin, moved by the group's transform.
const char* kEllipse = R"({"ty":"el","nm":"e","p":{"k":[0,0]},"s":{"k":[18,14]}})";
const char* kRectangle = R"({"ty":"rc","nm":"r","p":{"k":[0,0]},"s":{"k":[18,18]},"r":{"k":3}})";
const char* kStar = R"({"ty":"sr","nm":"s","p":{"k":[0,0]},"or":{"k":10},"os":{"k":0},"ir":{"k":5},"is":{"k":0},)"
                    R"("r":{"k":0},"pt":{"k":5},"sy":1})";

std::string document() {
    std::string shapes;
    for (const Group& g : groups()) {
        if (!shapes.empty()) shapes += ',';
        shapes += R"({"ty":"gr","nm":"g","it":[)";
        const std::string fill = R"({"ty":"fl","nm":"f","o":{"k":100},"c":{"k":)" + color(g.color) + "},\"r\":1}";
        // Black, 2 wide, with round caps and joins, as drawFloor sets them.
        const std::string stroke = R"({"ty":"st","nm":"k","o":{"k":100},"c":{"k":[0,0,0,1]},"w":{"k":2},"lc":2,"lj":2})";
        switch (g.kind) {
        case 0: shapes += std::string(kEllipse) + "," + fill + "," + stroke; break;
        // The trim stands between the rectangle and the stroke, so the stroke gets the shortened
        // path; its end of 60 percent is the 0.6 in finalPaths.
        case 1: shapes += std::string(kRectangle) + R"(,{"ty":"tm","nm":"t","s":{"k":0},"e":{"k":60},"o":{"k":0}},)" + stroke; break;
        default: shapes += std::string(kStar) + "," + fill; break;
        }
        // Ends each group with its transform, which carries the grid position; the shape itself
        // stays centred on (0, 0).
        shapes += R"(,{"ty":"tr","p":{"k":[)" + number(g.position.x) + "," + number(g.position.y) +
                  R"(]},"a":{"k":[0,0]},"s":{"k":[100,100]},"r":{"k":0},"o":{"k":100}}]})";
    }
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":512,"h":512,"layers":[{"ind":1,"ty":4,"nm":"Shapes",)"
           R"("ip":0,"op":60,"st":0,"ks":{},"shapes":[)" +
           shapes + "]}]}";
}

std::shared_ptr<const TaveloAnimation> decode(const std::string& text) {
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                 DecodingStrategy::dictionaryBased);
}

std::shared_ptr<CoreAnimationLayer> root(std::shared_ptr<const TaveloAnimation> animation) {
    return CoreAnimationLayer::make(std::move(animation), nullptr, nullptr, nullptr, true,
                                    CompatibilityTracker::Mode::abort, TaveloLogger::shared());
}

// The paths the engine ends up drawing, placed, with their paints.
struct FinalPath {
    // A null fill or stroke means that paint is skipped. The colour serves fills only, as strokes
    // are drawn in black.
    CGPathRef fill;
    CGPathRef stroke;
    CGColorRef color;
};

std::vector<FinalPath> finalPaths() {
    std::vector<FinalPath> out;
    for (const Group& g : groups()) {
        const CGAffineTransform at = CGAffineTransformIdentity.translatedBy(g.position.x, g.position.y);
        FinalPath path{nullptr, nullptr, configuredCGColor(g.color)};
        switch (g.kind) {
        case 0: {
            const CGPathRef p = BezierPath::ellipse({18, 14}, {0, 0}, PathDirection::clockwise).cgPath()->copy(at);
            path.fill = p;
            path.stroke = p;
            break;
        }
        case 1: {
            const CGPathRef p = BezierPath::rectangle({0, 0}, {18, 18}, 3, PathDirection::clockwise).cgPath()->copy(at);
            const CGPathMeasure measure(*p);
            // The trim takes distances along the path, not fractions. The rounded square measures
            // about 4 * 12 + 2 * 3 * pi = 66.8, so the stroke covers the first 40.1.
            path.stroke = measure.trimmed(0, 0.6 * measure.length());
            break;
        }
        default:
            path.fill = BezierPath::star({0, 0}, 10, 5, 0, 0, 5, 0, PathDirection::clockwise).cgPath()->copy(at);
            break;
        }
        out.push_back(std::move(path));
    }
    return out;
}

void drawFloor(CGContext& context, const std::vector<FinalPath>& paths, const CGColorRef& black) {
    // Repeated runs share the context; without clearing, translucent edges would build up over
    // earlier ones.
    context.clear(CGRect(0, 0, kSide, kSide));
    context.setLineWidth(2);
    context.setLineCap(CGLineCap::round);
    context.setLineJoin(CGLineJoin::round);
    context.setStrokeColor(black);
    for (const FinalPath& path : paths) {
        if (path.fill) {
            context.setFillColor(path.color);
            context.addPath(*path.fill);
            context.fillPath();
        }
        if (path.stroke) {
            // Filling uses up the current path, so an ellipse has to be added again for its
            // stroke.
            context.addPath(*path.stroke);
            context.strokePath();
        }
    }
}

double floorSeconds() {
    const auto paths = finalPaths();
    const auto black = configuredCGColor(TaveloColor(0, 0, 0, 1));
    const auto context = CGContext::makeRGBA(kSide, kSide);
    // An untimed first pass keeps first-use costs out of the average of the 50 runs.
    drawFloor(*context, paths, black);
    const int runs = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) drawFloor(*context, paths, black);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_ShapesFrame(benchmark::State& state) {
    const auto layer = root(decode(document()));
    layer->setPosition(CGPoint{kSide / 2.0, kSide / 2.0});
    CARenderServer server;
    server.attach(layer);
    layer->setCurrentFrame(10);
    // Frame and tick are set once before the clock starts, so the loop below repeats the rendering
    // alone, at the same time value of 1.
    server.tick(1);
    auto screen = Screen::make({kSide, kSide});
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) screen->render(*layer, 1);
    const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["floor_ratio"] = frame / floorSeconds();
}

void BM_ShapesBuild(benchmark::State& state) {
    const std::string text = document();
    const auto animation = decode(text);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto layer = root(animation);
        // Declared after the layer, the server is destroyed first, while the layer still exists;
        // both are released within the timed loop.
        CARenderServer server;
        server.attach(layer);
        layer->setCurrentFrame(0);
        server.tick(1);
        benchmark::DoNotOptimize(layer);
    }
    const double build = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Decoding is averaged over five runs after the loop, so it adds nothing to the build time.
    const int runs = 5;
    const auto decodeStart = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) benchmark::DoNotOptimize(decode(text));
    const double decoding = std::chrono::duration<double>(std::chrono::steady_clock::now() - decodeStart).count() / runs;
    state.counters["vs_decode"] = build / decoding;
}

BENCHMARK(BM_ShapesFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapesBuild)->Unit(benchmark::kMillisecond);

} // namespace
