// Composites a tree of about 200 shape layers (fills, strokes, dashes, gradients through masks,
// a few blend modes) at 1024 × 1024, against the floor: the same paths drawn directly with Cairo
// into one surface. The "floor_ratio" counter is the time per frame over the floor's.
#include "platform/quartzcore/CAGradientLayer.hpp"
#include "platform/quartzcore/CAShapeLayer.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "platform/quartzcore/Screen.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace tavelo {
namespace {

// Measures how long a layer tree takes to render compared with drawing its shapes by hand. One
// pseudo-random list of shapes feeds both sides: it becomes a layer tree that a Screen renders,
// and a series of direct Cairo calls on an image surface. The frame benchmark times its rendering
// first and the floor afterwards, then divides the two; a second benchmark reports the floor
// alone. Dash lengths, blend modes and gradient end colours are written out on both sides, so a
// change to one needs the same change to the other.
constexpr int kSide = 1024;
constexpr int kLayers = 200;

// The path lies in its own coordinates from (0, 0), and position moves it into the canvas. A
// gradient item ignores stroke, dashed and multiply on both sides, so item 0, which has them all,
// is drawn as a plain gradient.
struct Item {
    CGPathRef path;
    CGPoint position;
    CGFloat rgba[4];
    CGFloat stroke; // 0: no stroke
    bool dashed;
    bool gradient;
    bool multiply;
};

std::vector<Item> items() {
    // The fixed seed makes repeated calls return the same list, which lets separate benchmarks
    // draw the same scene.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Item> out;
    for (int i = 0; i < kLayers; ++i) {
        const CGFloat w = 40 + 120 * unit(random), h = 40 + 120 * unit(random);
        CGMutablePath path;
        if (i % 2) {
            path.addEllipse(CGRect(0, 0, w, h));
        } else {
            path.move({w / 2, 0});
            for (int k = 1; k < 10; ++k) {
                // Ten corners 36 degrees apart, alternating between the full radius and 0.4 of it,
                // make a five-pointed star that starts at the top. With w = h = 100, k = 1 gives
                // about (61.8, 33.8).
                const double a = k * M_PI / 5, r = k % 2 ? 0.4 : 1.0;
                path.addLine({w / 2 + r * w / 2 * std::sin(a), h / 2 - r * h / 2 * std::cos(a)});
            }
            path.closeSubpath();
        }
        // Braced initialisers run left to right, so the random numbers are drawn in a fixed order.
        // Scaling by kSide - w and kSide - h keeps the box inside the canvas.
        out.push_back({path.copy(),
                       {unit(random) * (kSide - w), unit(random) * (kSide - h)},
                       {unit(random), unit(random), unit(random), 0.6 + 0.4 * unit(random)},
                       i % 3 == 0 ? 2 + 4 * unit(random) : 0,
                       i % 9 == 0,
                       i % 25 == 0,
                       i % 40 == 0});
    }
    return out;
}

CGColorRef color(const CGFloat (&c)[4]) { return CGColorCreate(CGColorSpaceCreateDeviceRGB(), c); }

std::shared_ptr<CALayer> tree(const std::vector<Item>& list) {
    CATransaction::begin();
    // Keeps the property changes below from starting implicit animations, so the tree holds its
    // final values at once.
    CATransaction::setDisableActions(true);
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, kSide, kSide));
    for (const Item& item : list) {
        const CGRect box = item.path->boundingBox();
        if (item.gradient) {
            auto gradient = CAGradientLayer::make();
            gradient->setFrame(CGRect(item.position, box.size));
            const CGFloat end[4] = {item.rgba[2], item.rgba[0], item.rgba[1], 1};
            gradient->setColors({color(item.rgba), color(end)});
            auto mask = CAShapeLayer::make();
            mask->setPath(item.path);
            // The mask has no frame of its own, so its path is placed from the gradient layer's
            // origin.
            gradient->setMask(mask);
            root->addSublayer(gradient);
            continue;
        }
        auto layer = CAShapeLayer::make();
        layer->setFrame(CGRect(item.position, box.size));
        layer->setPath(item.path);
        layer->setFillColor(color(item.rgba));
        if (item.stroke > 0) {
            const CGFloat black[4] = {0, 0, 0, 1};
            layer->setStrokeColor(color(black));
            layer->setLineWidth(item.stroke);
            if (item.dashed) layer->setLineDashPattern({8, 4});
        }
        if (item.multiply) layer->setCompositingFilter("multiplyBlendMode");
        root->addSublayer(layer);
    }
    CATransaction::commit();
    return root;
}

void cairoPath(cairo_t* cr, const CGPath& path) {
    for (const CGPathElement& e : path.elements()) {
        const auto& p = e.points;
        switch (e.type) {
        case CGPathElementType::moveToPoint: cairo_move_to(cr, p[0].x, p[0].y); break;
        case CGPathElementType::addLineToPoint: cairo_line_to(cr, p[0].x, p[0].y); break;
        case CGPathElementType::addCurveToPoint: cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
        case CGPathElementType::closeSubpath: cairo_close_path(cr); break;
        default: break;
        }
    }
}

void drawFloor(cairo_t* cr, const std::vector<Item>& list) {
    cairo_save(cr);
    // Clearing needs its own operator, and the restore brings back the normal one for the shapes.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    for (const Item& item : list) {
        cairo_save(cr);
        cairo_translate(cr, item.position.x, item.position.y);
        cairoPath(cr, *item.path);
        if (item.gradient) {
            const CGRect box = item.path->boundingBox();
            cairo_pattern_t* g = cairo_pattern_create_linear(box.midX(), 0, box.midX(), box.maxY());
            cairo_pattern_add_color_stop_rgba(g, 0, item.rgba[0], item.rgba[1], item.rgba[2], item.rgba[3]);
            cairo_pattern_add_color_stop_rgba(g, 1, item.rgba[2], item.rgba[0], item.rgba[1], 1);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        } else {
            if (item.multiply) cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
            cairo_set_source_rgba(cr, item.rgba[0], item.rgba[1], item.rgba[2], item.rgba[3]);
            cairo_fill_preserve(cr);
            if (item.stroke > 0) {
                cairo_set_source_rgba(cr, 0, 0, 0, 1);
                cairo_set_line_width(cr, item.stroke);
                const double dash[] = {8, 4};
                if (item.dashed) cairo_set_dash(cr, dash, 2, 0);
                cairo_stroke_preserve(cr);
            }
            // The path is not part of the state cairo_restore brings back; left in place, it would
            // be drawn again with the next item.
            cairo_new_path(cr);
        }
        cairo_restore(cr);
    }
    cairo_surface_flush(cairo_get_target(cr));
}

double floorSeconds(const std::vector<Item>& list) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    // One untimed pass comes first, so first-use costs stay out of the average.
    drawFloor(cr, list);
    const int runs = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) drawFloor(cr, list);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return seconds;
}

void BM_CompositorFrame(benchmark::State& state) {
    const std::vector<Item> list = items();
    const auto root = tree(list);
    auto screen = Screen::make({kSide, kSide});
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) screen->render(*root, 0);
    // The lower bound of 1 avoids dividing by zero if the loop made no iterations; the template
    // argument is needed because the literal is an int.
    const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["floor_ratio"] = frame / floorSeconds(list);
}

void BM_CairoFloor(benchmark::State& state) {
    const std::vector<Item> list = items();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) drawFloor(cr, list);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

BENCHMARK(BM_CompositorFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoFloor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavelo
