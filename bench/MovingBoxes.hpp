#pragma once

// The picture both render benchmarks play: boxes of kBoxSide points on a kCanvasSide square,
// each moving linearly over kFrames, turned and translucent; and the floor they are measured
// against, the same picture drawn straight into a bitmap context.
#include "platform/coregraphics/CGColorSpace.hpp"
#include "platform/coregraphics/CGContext.hpp"

#include <cstddef>
#include <numbers>
#include <string>

namespace tavelo::bench {

constexpr double kCanvasSide = 512;
constexpr double kBoxSide = 96;
constexpr double kFrames = 120;

// Where box n is: moving from `from` to `to` over the document, turned, translucent.
struct MovingBox {
    double fromX, fromY, toX, toY, degrees, opacity;
    double red, green, blue;
};

inline MovingBox movingBox(std::size_t n) {
    const double a = static_cast<double>((n * 37) % 400), b = static_cast<double>((n * 91) % 400);
    return {a + 50, b + 50, 450 - b, 450 - a, static_cast<double>((n * 13) % 90), 0.5 + 0.05 * static_cast<double>(n % 10),
            static_cast<double>(n % 3) / 2, static_cast<double>(n % 5) / 4, static_cast<double>(n % 7) / 6};
}

// The same picture drawn directly: back to front, each box at its place at `frame`.
inline void drawMovingBoxes(CGContext& context, std::size_t count, double frame, const CGColorSpaceRef& space) {
    context.clear(CGRect(0, 0, kCanvasSide, kCanvasSide));
    const double t = frame / kFrames;
    for (std::size_t i = count; i-- > 0;) {
        const MovingBox s = movingBox(i);
        context.saveGState();
        context.translateBy(s.fromX + (s.toX - s.fromX) * t, s.fromY + (s.toY - s.fromY) * t);
        context.rotate(s.degrees * std::numbers::pi / 180);
        context.setAlpha(s.opacity);
        const CGFloat rgba[] = {s.red, s.green, s.blue, 1};
        context.setFillColor(CGColorCreate(space, rgba));
        context.fill(CGRect(-kBoxSide / 2, -kBoxSide / 2, kBoxSide, kBoxSide));
        context.restoreGState();
    }
}

// The picture as a document of shape layers, each a rectangle with a fill, moving over the frames.
inline std::string movingShapesDocument(std::size_t count) {
    std::string out = R"({"v":"5.7.4","fr":30,"ip":0,"op":120,"w":512,"h":512,"layers":[)";
    for (std::size_t n = 0; n < count; ++n) {
        const MovingBox s = movingBox(n);
        if (n) out += ',';
        out += R"({"ty":4,"ind":)" + std::to_string(n + 1) + R"(,"nm":"Shape )" + std::to_string(n) +
               R"(","ip":0,"op":120,"st":0,"ks":{"p":{"k":[)" + R"({"t":0,"s":[)" + std::to_string(s.fromX) + "," +
               std::to_string(s.fromY) + R"(,0],"o":{"x":[0],"y":[0]},"i":{"x":[1],"y":[1]}},{"t":120,"s":[)" +
               std::to_string(s.toX) + "," + std::to_string(s.toY) + R"(,0]}]},"r":{"k":)" + std::to_string(s.degrees) +
               R"(},"o":{"k":)" + std::to_string(s.opacity * 100) +
               R"(}},"shapes":[{"ty":"rc","nm":"Box","p":{"k":[0,0]},"s":{"k":[96,96]},"r":{"k":0}},)" +
               R"({"ty":"fl","nm":"Fill","o":{"k":100},"r":1,"c":{"k":[)" + std::to_string(s.red) + "," +
               std::to_string(s.green) + "," + std::to_string(s.blue) + ",1]}}]}";
    }
    return out + "]}";
}

} // namespace tavelo::bench
