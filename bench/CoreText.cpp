// A 200-character paragraph in Liberation Sans 12 laid out (shaping, line breaking, alignment)
// and drawn into a 320 × 160 bitmap, against the floor: the same glyph outlines, already placed,
// filled straight through Cairo into a surface of the same size. The "floor_ratio" counter is
// the time per paragraph over the floor's.
#include "platform/coretext/CTFramesetter.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tavelo {
namespace {

// Times one paragraph three ways: laid out and drawn, laid out only, and filled from ready-made
// outlines. The same attributed string and box feed each benchmark, so line breaks and glyph
// positions agree between them. For the floor, placedRuns lays the text out once, outside any
// timing, and keeps one path per glyph run, which drawFloor replays. The combined benchmark also
// keeps its own clock, since it needs the time per pass as a number to divide by floorSeconds.
constexpr int kWidth = 320;
constexpr int kHeight = 160;

const std::string_view kParagraph =
    "The quick brown fox jumps over the lazy dog while five boxing wizards jump quick. "
    "Pack my box with five dozen liquor jugs; how vexingly quick daft zebras jump, and "
    "sphinx of black quartz, judge my vow";

NSAttributedStringRef paragraph() {
    auto style = std::make_shared<NSParagraphStyle>();
    style->alignment = NSTextAlignment::justified;
    const CGFloat black[] = {0, 0, 0, 1};
    return std::make_shared<const NSAttributedString>(
        kParagraph, NSAttributes{{NSFontAttributeName, CTFontCreateWithName("Liberation Sans", 12)},
                                 {NSParagraphStyleAttributeName, style},
                                 {NSForegroundColorAttributeName,
                                  CGColorCreate(CGColorSpace::named(CGColorSpace::deviceRGB), black)}});
}

// Leaves a margin of 10 on every side: 320 - 2 * 10 = 300 and 160 - 2 * 10 = 140. Text layout and
// placedRuns must share it, or the floor would fill differently broken lines.
const CGRect kBox{10, 10, 300, 140};

void layOutAndDraw(const NSAttributedStringRef& string, CGContext& context) {
    // Every pass reuses the bitmap; without clearing, antialiased edges would darken from pass to
    // pass. drawFloor clears too, so both sides pay for it.
    context.clear({0, 0, kWidth, kHeight});
    CTFramesetterRef framesetter = CTFramesetterCreateWithAttributedString(string);
    // A range of length 0 means as much of the string as fits the path.
    CTFramesetterCreateFrame(framesetter, {0, 0}, CGPath::make(kBox))->draw(context);
}

// The outlines of every run, placed in Cairo's pixels (y down).
std::vector<CGPathRef> placedRuns(const NSAttributedStringRef& string) {
    CTFrameRef frame = CTFramesetterCreateFrame(CTFramesetterCreateWithAttributedString(string), {0, 0},
                                                CGPath::make(kBox));
    // Maps (x, y) to (x, 160 - y): a baseline at y = 138 lands on row 22.
    const CGAffineTransform toCairo{1, 0, 0, -1, 0, kHeight};
    std::vector<CGPathRef> runs;
    for (std::size_t i = 0; i < frame->lines().size(); ++i) {
        // Line origins are relative to the box, so its corner is added.
        const CGPoint origin{kBox.minX() + frame->lineOrigins()[i].x, kBox.minY() + frame->lineOrigins()[i].y};
        for (const CTRun& run : frame->lines()[i]->glyphRuns) {
            auto path = CGMutablePath::make();
            for (std::size_t g = 0; g < run.glyphs.size(); ++g) {
                // The translation must come before the flip, as glyph positions are y up. With
                // origin (10, 138) and run position (20, 0), the outline point (0, 5) becomes (30,
                // 143), then (30, 17).
                path->addPath(*run.font->path(run.glyphs[g]),
                              CGAffineTransform::translation(origin.x + run.positions[g].x, origin.y + run.positions[g].y)
                                  .concatenating(toCairo));
            }
            runs.push_back(path->copy());
        }
    }
    return runs;
}

void drawFloor(cairo_t* cr, const std::vector<CGPathRef>& runs) {
    // Save and restore confine the CLEAR operator to this paint; left set, it would make the fills
    // below erase instead of draw.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (const CGPathRef& path : runs) {
        cairo_new_path(cr);
        CGPoint current;
        for (const CGPathElement& e : path->elements()) {
            const auto& p = e.points;
            switch (e.type) {
            case CGPathElementType::moveToPoint: cairo_move_to(cr, p[0].x, p[0].y); break;
            case CGPathElementType::addLineToPoint: cairo_line_to(cr, p[0].x, p[0].y); break;
            case CGPathElementType::addQuadCurveToPoint:
                // Cairo has only cubic curves, so the quadratic is raised a degree: each control
                // point lies two thirds of the way from an end to the quadratic's control. Start
                // (0, 0), control (3, 3), end (6, 0) gives controls (2, 2) and (4, 2).
                cairo_curve_to(cr, current.x + 2.0 / 3 * (p[0].x - current.x), current.y + 2.0 / 3 * (p[0].y - current.y),
                               p[1].x + 2.0 / 3 * (p[0].x - p[1].x), p[1].y + 2.0 / 3 * (p[0].y - p[1].y), p[1].x,
                               p[1].y);
                break;
            case CGPathElementType::addCurveToPoint:
                cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            case CGPathElementType::closeSubpath: cairo_close_path(cr); break;
            }
            // An element's last point is where the next one starts; closeSubpath has no points and
            // would index before the array.
            if (e.pointCount() > 0) {
                current = p[e.pointCount() - 1];
            }
        }
        cairo_fill(cr);
    }
    cairo_surface_flush(cairo_get_target(cr));
}

// Returns the lowest of five round means, 200 draws each, so a round slowed by other work on the
// machine doesn't raise the floor. The draw before the rounds is an untimed warm-up.
double floorSeconds(const std::vector<CGPathRef>& runs) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    drawFloor(cr, runs);
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const int runsPerRound = 200;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runsPerRound; ++i) drawFloor(cr, runs);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                  runsPerRound);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return best;
}

void BM_ParagraphLayOutAndDraw(benchmark::State& state) {
    const NSAttributedStringRef string = paragraph();
    CGContextRef context = CGContext::makeRGBA(kWidth, kHeight);
    // Untimed first pass, which keeps first-use costs out of the loop.
    layOutAndDraw(string, *context);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) layOutAndDraw(string, *context);
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Runs after the elapsed time was read, so neither placing the outlines nor timing the floor
    // counts towards the paragraph.
    state.counters["floor_ratio"] = each / floorSeconds(placedRuns(string));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kParagraph.size()));
}

// Layout alone: what the text render layer pays to size itself.
void BM_ParagraphLayOut(benchmark::State& state) {
    const NSAttributedStringRef string = paragraph();
    for (auto _ : state) {
        CTFramesetterRef framesetter = CTFramesetterCreateWithAttributedString(string);
        // The frame is otherwise unused; this keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(CTFramesetterCreateFrame(framesetter, {0, 0}, CGPath::make(kBox)));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kParagraph.size()));
}

void BM_CairoFloor(benchmark::State& state) {
    const std::vector<CGPathRef> runs = placedRuns(paragraph());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) drawFloor(cr, runs);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

BENCHMARK(BM_ParagraphLayOutAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParagraphLayOut)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoFloor)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tavelo
