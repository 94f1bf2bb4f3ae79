#include "platform/coregraphics/CGContext.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace tavelo {
namespace {

using RGBA = std::array<int, 4>;

CGColorRef rgb(CGFloat r, CGFloat g, CGFloat b, CGFloat a = 1) {
    const CGFloat c[] = {r, g, b, a};
    return CGColorCreate(CGColorSpaceCreateDeviceRGB(), c);
}

CGColorRef gray(CGFloat level) {
    const CGFloat c[] = {level, 1};
    return CGColorCreate(CGColorSpaceCreateDeviceGray(), c);
}

// Premultiplied RGBA of the image pixel at column x, row y (rows top to bottom).
RGBA at(const CGImageRef& image, std::size_t x, std::size_t y) {
    const auto p = image->pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void expectNear(const RGBA& actual, const RGBA& expected, int tolerance = 2) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

// A context whose user space has y down from the top-left corner, like a layer's backing store.
CGContextRef flipped(std::size_t w, std::size_t h) {
    CGContextRef c = CGContext::makeRGBA(w, h);
    c->concatenate({1, 0, 0, -1, 0, CGFloat(h)});
    return c;
}

TEST(CGContextTest, CreationChecksFormatAndSize) {
    const CGColorSpaceRef rgbSpace = CGColorSpaceCreateDeviceRGB();
    const CGColorSpaceRef graySpace = CGColorSpaceCreateDeviceGray();
    struct Case {
        std::size_t w, h, bits, bytesPerRow;
        CGColorSpaceRef space;
        CGImageAlphaInfo alpha;
        bool made;
    };
    const Case cases[] = {
        {4, 4, 8, 0, rgbSpace, CGImageAlphaInfo::premultipliedLast, true},
        {4, 4, 8, 4, graySpace, CGImageAlphaInfo::none, true},
        {4, 4, 8, 16, rgbSpace, CGImageAlphaInfo::premultipliedLast, true},
        {4, 4, 8, 15, rgbSpace, CGImageAlphaInfo::premultipliedLast, false},
        {4, 4, 16, 0, rgbSpace, CGImageAlphaInfo::premultipliedLast, false},
        {4, 4, 8, 0, rgbSpace, CGImageAlphaInfo::none, false},
        {4, 4, 8, 0, graySpace, CGImageAlphaInfo::premultipliedLast, false},
        {4, 4, 8, 0, nullptr, CGImageAlphaInfo::premultipliedLast, false},
        {0, 4, 8, 0, rgbSpace, CGImageAlphaInfo::premultipliedLast, false},
        {16385, 16385, 8, 0, rgbSpace, CGImageAlphaInfo::premultipliedLast, false},
    };
    for (const Case& c : cases) {
        const CGContextRef context = CGContext::make(c.w, c.h, c.bits, c.bytesPerRow, c.space, c.alpha);
        EXPECT_EQ(context != nullptr, c.made) << c.w << "x" << c.h << " bits " << c.bits << " row " << c.bytesPerRow;
        if (context) {
            EXPECT_EQ(context->width(), c.w);
            EXPECT_EQ(context->height(), c.h);
        }
    }
}

// The device origin is the bottom-left corner: with the identity CTM, (0, 0, 1, 1) is the first
// pixel of the last image row. A flipped CTM puts it in the first row.
TEST(CGContextTest, DeviceYAxisPointsUp) {
    CGContextRef c = CGContext::makeRGBA(4, 4);
    c->setFillColor(rgb(1, 0, 0));
    c->fill(CGRect(0, 0, 1, 1));
    CGImageRef image = c->makeImage();
    expectNear(at(image, 0, 3), {255, 0, 0, 255});
    expectNear(at(image, 0, 0), {0, 0, 0, 0});

    CGContextRef f = flipped(4, 4);
    f->setFillColor(rgb(0, 0, 1));
    f->fill(CGRect(0, 0, 1, 1));
    image = f->makeImage();
    expectNear(at(image, 0, 0), {0, 0, 255, 255});
    expectNear(at(image, 0, 3), {0, 0, 0, 0});
}

TEST(CGContextTest, FillRulesAndStateStack) {
    CGContextRef c = flipped(20, 20);
    c->setFillColor(rgb(0, 1, 0));
    c->saveGState();
    c->setFillColor(rgb(1, 0, 0));
    c->translateBy(10, 0);
    c->restoreGState();
    c->restoreGState(); // unbalanced: ignored
    for (auto rule : {CGPathFillRule::winding, CGPathFillRule::evenOdd}) {
        c->saveGState();
        if (rule == CGPathFillRule::evenOdd) c->translateBy(10, 0);
        c->addRect(CGRect(0, 0, 10, 10));
        c->addRect(CGRect(3, 3, 4, 4));
        EXPECT_FALSE(c->isPathEmpty());
        c->fillPath(rule);
        EXPECT_TRUE(c->isPathEmpty());
        c->restoreGState();
    }
    const CGImageRef image = c->makeImage();
    expectNear(at(image, 5, 5), {0, 255, 0, 255});  // winding: the hole is filled
    expectNear(at(image, 15, 5), {0, 0, 0, 0});     // even-odd: the hole stays empty
    expectNear(at(image, 11, 1), {0, 255, 0, 255});
}

TEST(CGContextTest, StrokeCapsJoinsAndWidths) {
    struct Case {
        CGLineCap cap;
        CGLineJoin join;
        CGFloat width;
        RGBA beyondEnd; // one pixel past the open end of the line
        RGBA corner;    // the outer corner of the right angle
    };
    const RGBA red{255, 0, 0, 255}, none{0, 0, 0, 0};
    const Case cases[] = {
        {CGLineCap::butt, CGLineJoin::miter, 4, none, red},
        {CGLineCap::square, CGLineJoin::bevel, 4, red, none},
        // Width 0 draws nothing (no hairline).
        {CGLineCap::square, CGLineJoin::miter, 0, none, none},
    };
    for (const Case& k : cases) {
        CGContextRef c = flipped(32, 32);
        c->setStrokeColor(rgb(1, 0, 0));
        c->setLineWidth(k.width);
        c->setLineCap(k.cap);
        c->setLineJoin(k.join);
        c->move({8, 24});
        c->addLine({8, 8});
        c->addLine({24, 8});
        c->strokePath();
        const CGImageRef image = c->makeImage();
        SCOPED_TRACE(int(k.cap) * 10 + int(k.join));
        expectNear(at(image, 25, 8), k.beyondEnd);
        expectNear(at(image, 6, 6), k.corner);
        if (k.width > 0) expectNear(at(image, 16, 8), red);
    }
}

TEST(CGContextTest, DashesWithPhaseAndDegeneratePatterns) {
    auto dashedRow = [](std::vector<CGFloat> lengths, CGFloat phase, CGFloat length = 32) {
        CGContextRef c = flipped(32, 4);
        c->setStrokeColor(rgb(1, 1, 1));
        c->setLineWidth(2);
        c->setLineDash(phase, lengths);
        c->move({0, 2});
        c->addLine({length, 2});
        c->strokePath();
        const CGImageRef image = c->makeImage();
        std::vector<int> alpha;
        for (std::size_t x = 0; x < 32; ++x) alpha.push_back(at(image, x, 1)[3]);
        return alpha;
    };
    const std::vector<int> dashed = dashedRow({4, 4}, 0);
    EXPECT_EQ(dashed[1], 255);
    EXPECT_EQ(dashed[5], 0);
    EXPECT_EQ(dashed[9], 255);
    const std::vector<int> shifted = dashedRow({4, 4}, 2);
    EXPECT_EQ(shifted[1], 255);
    EXPECT_EQ(shifted[3], 0);
    EXPECT_EQ(shifted[7], 255);
    // All-zero, negative and NaN patterns draw a solid line.
    for (const std::vector<CGFloat>& bad : std::vector<std::vector<CGFloat>>{
             {0, 0}, {4, -1}, {std::numeric_limits<CGFloat>::quiet_NaN(), 4}}) {
        const std::vector<int> solid = dashedRow(bad, 0);
        EXPECT_EQ(solid[5], 255);
        EXPECT_EQ(solid[20], 255);
    }
    // Dashes far below a pixel over a long path would be unbounded work: drawn solid.
    const std::vector<int> dense = dashedRow({1e-6, 1e-6}, 0, 1e5);
    EXPECT_EQ(dense[5], 255);
    // Lengths that are each finite but add up to infinity: a solid line, not a dasher that never
    // advances. The far-reaching path takes the other dasher.
    for (const CGFloat length : {CGFloat(32), CGFloat(1e7)}) {
        const std::vector<int> endless = dashedRow({1e308, 1e308}, -1, length);
        EXPECT_EQ(endless[5], 255) << length;
        EXPECT_EQ(endless[20], 255) << length;
    }
}

// A dashed stroke that comes from far away keeps its pattern where it enters the bitmap.
TEST(CGContextTest, FarReachingDashesKeepTheirPhase) {
    for (CGFloat from : {CGFloat(-64), CGFloat(-2e6)}) { // 2e6 is a whole number of periods
        CGContextRef c = flipped(32, 4);
        c->setStrokeColor(rgb(1, 1, 1));
        c->setLineWidth(2);
        const CGFloat lengths[] = {4, 4};
        c->setLineDash(0, lengths);
        c->move({from, 2});
        c->addLine({32, 2});
        c->strokePath();
        const CGImageRef image = c->makeImage();
        SCOPED_TRACE(from);
        EXPECT_EQ(at(image, 1, 1)[3], 255);
        EXPECT_EQ(at(image, 5, 1)[3], 0);
        EXPECT_EQ(at(image, 9, 1)[3], 255);
    }
}

TEST(CGContextTest, ClipToPathAndRectWithBoundingBox) {
    CGContextRef c = flipped(16, 16);
    c->saveGState();
    c->addEllipse(CGRect(0, 0, 16, 16));
    c->clip();
    c->clip(CGRect(0, 0, 8, 16));
    const CGRect box = c->boundingBoxOfClipPath();
    EXPECT_NEAR(box.minX(), 0, 1e-9);
    EXPECT_NEAR(box.maxX(), 8, 1e-9);
    EXPECT_NEAR(box.minY(), 0, 1e-9);
    EXPECT_NEAR(box.maxY(), 16, 1e-9);
    c->setFillColor(rgb(1, 0, 0));
    c->fill(CGRect(0, 0, 16, 16));
    c->restoreGState();
    const CGImageRef image = c->makeImage();
    expectNear(at(image, 4, 8), {255, 0, 0, 255});
    expectNear(at(image, 12, 8), {0, 0, 0, 0});
    expectNear(at(image, 0, 0), {0, 0, 0, 0});
    EXPECT_EQ(c->boundingBoxOfClipPath(), CGRect(0, 0, 16, 16));
}

TEST(CGContextTest, PathQueriesAreInUserSpace) {
    CGContextRef c = flipped(16, 16);
    EXPECT_TRUE(c->isPathEmpty());
    EXPECT_EQ(c->path(), nullptr);
    EXPECT_TRUE(c->boundingBoxOfPath().isNull());
    c->translateBy(2, 3);
    c->addLine({5, 5}); // ignored without a current point
    EXPECT_TRUE(c->isPathEmpty());
    c->addRect(CGRect(1, 1, 4, 2));
    const CGRect box = c->boundingBoxOfPath();
    EXPECT_NEAR(box.minX(), 1, 1e-9);
    EXPECT_NEAR(box.maxY(), 3, 1e-9);
    ASSERT_NE(c->path(), nullptr);
    EXPECT_EQ(c->path()->elements().size(), 5u);
    c->setLineWidth(2);
    c->replacePathWithStrokedPath();
    const CGRect stroked = c->boundingBoxOfPath();
    EXPECT_NEAR(stroked.minX(), 0, 1e-9);
    EXPECT_NEAR(stroked.width(), 6, 1e-9);
}

// Stroke, then clip to the outline, then fill: only the stroke's band is painted.
TEST(CGContextTest, StrokedPathClipsToTheStrokeBand) {
    CGContextRef c = flipped(32, 32);
    c->addRect(CGRect(8, 8, 16, 16));
    c->setLineWidth(4);
    c->replacePathWithStrokedPath();
    c->clip();
    c->setFillColor(rgb(0, 0, 1));
    c->fill(CGRect(0, 0, 32, 32));
    const CGImageRef image = c->makeImage();
    expectNear(at(image, 16, 8), {0, 0, 255, 255});
    expectNear(at(image, 7, 16), {0, 0, 255, 255});
    expectNear(at(image, 16, 16), {0, 0, 0, 0});
    expectNear(at(image, 2, 2), {0, 0, 0, 0});

    CGContextRef d = flipped(32, 32);
    d->addRect(CGRect(8, 8, 16, 16));
    d->setLineWidth(4);
    d->replacePathWithStrokedPath();
    d->setFillColor(rgb(0, 1, 0));
    d->fillPath();
    expectNear(at(d->makeImage(), 16, 8), {0, 255, 0, 255});
    expectNear(at(d->makeImage(), 16, 16), {0, 0, 0, 0});
}

// The gradients' mask recipe: a grey bitmap flipped (ty = height) and given the drawing
// context's CTM, drawn in, made into an image and used as a clip mask, lines up with the shapes
// of the drawing context.
TEST(CGContextTest, GrayMaskBitmapLinesUpWithTheFlippedContext) {
    CGContextRef c = flipped(32, 32);
    c->scaleBy(2, 2); // 16 × 16 points at scale 2
    CGContextRef mask = CGContext::make(32, 32, 8, 32, CGColorSpaceCreateDeviceGray(), CGImageAlphaInfo::none);
    ASSERT_NE(mask, nullptr);
    mask->concatenate({1, 0, 0, -1, 0, 32});
    mask->concatenate(c->ctm());
    mask->setFillColor(gray(1));
    mask->fill(CGRect(0, 0, 8, 4)); // top-left band, in points
    mask->setFillColor(rgb(1, 1, 1, 1));
    mask->fill(CGRect(0, 12, 4, 4)); // bottom-left corner
    const CGImageRef image = mask->makeImage();
    ASSERT_NE(image, nullptr);
    c->clip(c->boundingBoxOfClipPath(), *image);
    c->setFillColor(rgb(1, 0, 0));
    c->fill(CGRect(0, 0, 16, 16));
    const CGImageRef out = c->makeImage();
    expectNear(at(out, 4, 2), {255, 0, 0, 255});
    expectNear(at(out, 4, 28), {255, 0, 0, 255});
    expectNear(at(out, 28, 2), {0, 0, 0, 0});
    expectNear(at(out, 28, 28), {0, 0, 0, 0});
    expectNear(at(out, 20, 12), {0, 0, 0, 0});
}

TEST(CGContextTest, MaskImagesWithAlphaMaskByAlpha) {
    // 2 × 1 mask: left pixel opaque black, right pixel transparent.
    const CGImageRef mask = CGImage::make(2, 1, 8, {0, 0, 0, 255, 0, 0, 0, 0});
    ASSERT_NE(mask, nullptr);
    CGContextRef c = flipped(16, 8);
    c->clip(CGRect(0, 0, 16, 8), *mask);
    c->setFillColor(rgb(0, 1, 0));
    c->fill(CGRect(0, 0, 16, 8));
    const CGImageRef out = c->makeImage();
    expectNear(at(out, 1, 4), {0, 255, 0, 255});
    expectNear(at(out, 14, 4), {0, 0, 0, 0});
}

TEST(CGContextTest, AlphaAndTransparencyLayers) {
    CGContextRef c = flipped(16, 4);
    c->setAlpha(0.5);
    c->setFillColor(rgb(1, 0, 0));
    c->fill(CGRect(0, 0, 4, 4));
    c->fill(CGRect(2, 0, 4, 4)); // overlaps: darker where both land
    c->beginTransparencyLayer();
    c->fill(CGRect(8, 0, 4, 4)); // inside the layer the alpha is 1
    c->fill(CGRect(10, 0, 4, 4));
    c->endTransparencyLayer();
    c->endTransparencyLayer(); // unbalanced: ignored
    const CGImageRef out = c->makeImage();
    expectNear(at(out, 1, 1), {128, 0, 0, 128});
    expectNear(at(out, 3, 1), {191, 0, 0, 191});
    expectNear(at(out, 9, 1), {128, 0, 0, 128});
    expectNear(at(out, 11, 1), {128, 0, 0, 128});
}

// Each mode over an opaque backdrop (0.8, 0.4, 0.2) with an opaque source (0.4, 0.6, 0.8).
TEST(CGContextTest, BlendModes) {
    const double b[3] = {0.8, 0.4, 0.2}, s[3] = {0.4, 0.6, 0.8};
    struct Case {
        CGBlendMode mode;
        double (*f)(double cb, double cs);
    };
    const Case cases[] = {
        {CGBlendMode::normal, [](double, double cs) { return cs; }},
        {CGBlendMode::multiply, [](double cb, double cs) { return cb * cs; }},
        {CGBlendMode::screen, [](double cb, double cs) { return cb + cs - cb * cs; }},
        {CGBlendMode::darken, [](double cb, double cs) { return std::min(cb, cs); }},
        {CGBlendMode::lighten, [](double cb, double cs) { return std::max(cb, cs); }},
        {CGBlendMode::difference, [](double cb, double cs) { return std::abs(cb - cs); }},
        {CGBlendMode::exclusion, [](double cb, double cs) { return cb + cs - 2 * cb * cs; }},
        {CGBlendMode::hardLight,
         [](double cb, double cs) { return cs <= 0.5 ? cb * 2 * cs : cb + (2 * cs - 1) - cb * (2 * cs - 1); }},
        {CGBlendMode::overlay,
         [](double cb, double cs) { return cb <= 0.5 ? cs * 2 * cb : cs + (2 * cb - 1) - cs * (2 * cb - 1); }},
    };
    for (const Case& k : cases) {
        CGContextRef c = flipped(2, 2);
        c->setFillColor(rgb(b[0], b[1], b[2]));
        c->fill(CGRect(0, 0, 2, 2));
        c->setBlendMode(k.mode);
        c->setFillColor(rgb(s[0], s[1], s[2]));
        c->fill(CGRect(0, 0, 2, 2));
        RGBA expected{0, 0, 0, 255};
        for (int i = 0; i < 3; ++i) expected[i] = int(std::lround(255 * k.f(b[i], s[i])));
        SCOPED_TRACE(int(k.mode));
        expectNear(at(c->makeImage(), 1, 1), expected, 3);
    }
    // Non-separable: the hue of the source with the backdrop's saturation and luminosity;
    // a grey source under `color` gives grey; destination-out and xor clear.
    CGContextRef c = flipped(4, 1);
    c->setFillColor(rgb(1, 0, 0));
    c->fill(CGRect(0, 0, 4, 1));
    c->setBlendMode(CGBlendMode::color);
    c->setFillColor(gray(0.5));
    c->fill(CGRect(0, 0, 1, 1));
    c->setBlendMode(CGBlendMode::destinationOut);
    c->fill(CGRect(1, 0, 1, 1));
    c->setBlendMode(CGBlendMode::XOR);
    c->fill(CGRect(2, 0, 1, 1));
    c->setBlendMode(CGBlendMode::luminosity);
    c->setFillColor(rgb(1, 1, 1));
    c->fill(CGRect(3, 0, 1, 1));
    const CGImageRef out = c->makeImage();
    const RGBA grey = at(out, 0, 0);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    expectNear(at(out, 1, 0), {0, 0, 0, 0});
    expectNear(at(out, 2, 0), {0, 0, 0, 0});
    expectNear(at(out, 3, 0), {255, 255, 255, 255});
}

TEST(CGContextTest, LinearGradientExtendsByOptions) {
    const CGColorRef colors[] = {rgb(1, 0, 0), rgb(0, 0, 1)};
    const CGGradientRef gradient = CGGradient::make(CGColorSpaceCreateDeviceRGB(), colors);
    ASSERT_NE(gradient, nullptr);
    using O = CGGradientDrawingOptions;
    struct Case {
        CGGradientDrawingOptions options;
        RGBA before, after;
    };
    const RGBA red{255, 0, 0, 255}, blue{0, 0, 255, 255}, none{0, 0, 0, 0};
    const Case cases[] = {
        {O::none, none, none},
        {O::drawsBeforeStartLocation, red, none},
        {O::drawsAfterEndLocation, none, blue},
        {O::drawsBeforeStartLocation | O::drawsAfterEndLocation, red, blue},
    };
    for (const Case& k : cases) {
        CGContextRef c = flipped(40, 4);
        c->drawLinearGradient(*gradient, {10, 0}, {30, 0}, k.options);
        const CGImageRef out = c->makeImage();
        SCOPED_TRACE(unsigned(k.options));
        expectNear(at(out, 2, 1), k.before);
        expectNear(at(out, 37, 1), k.after);
        expectNear(at(out, 20, 1), {121, 0, 134, 255}); // pixel centre 20.5: t = 0.525
    }
}

TEST(CGContextTest, GradientStopsInterpolateUnpremultiplied) {
    const CGColorRef colors[] = {rgb(1, 0, 0, 1), rgb(0, 0, 1, 0)};
    const CGFloat locations[] = {0, 1};
    const CGGradientRef gradient = CGGradient::make(CGColorSpaceCreateDeviceRGB(), colors, locations);
    CGContextRef c = flipped(41, 1);
    c->drawLinearGradient(*gradient, {0.5, 0}, {40.5, 0}, CGGradientDrawingOptions::none);
    // Half way: colour (0.5, 0, 0.5) at alpha 0.5, premultiplied.
    expectNear(at(c->makeImage(), 20, 0), {64, 0, 64, 128}, 3);
}

TEST(CGContextTest, GradientCreationFailures) {
    const CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    const CGColorRef two[] = {rgb(1, 0, 0), gray(0.5)};
    const CGFloat oneLocation[] = {0.5};
    const CGFloat nan[] = {0, std::numeric_limits<CGFloat>::quiet_NaN()};
    const CGFloat reversed[] = {1, 0};
    EXPECT_EQ(CGGradient::make(nullptr, two), nullptr);
    EXPECT_EQ(CGGradient::make(space, {}), nullptr);
    EXPECT_EQ(CGGradient::make(space, two, oneLocation), nullptr);
    EXPECT_EQ(CGGradient::make(space, two, nan), nullptr);
    const CGGradientRef sorted = CGGradient::make(space, two, reversed);
    ASSERT_NE(sorted, nullptr);
    EXPECT_EQ(sorted->stops()[0].location, 0);
    EXPECT_EQ(sorted->stops()[0].components[0], 0.5); // the grey colour, now first
    const CGGradientRef grayGradient = CGGradient::make(CGColorSpaceCreateDeviceGray(), two);
    ASSERT_NE(grayGradient, nullptr);
    EXPECT_NEAR(grayGradient->stops()[0].components[0], 0.2126, 1e-9);
}

TEST(CGContextTest, RadialGradientInsideAndBeyondTheEndCircle) {
    const CGColorRef colors[] = {gray(1), gray(0)};
    const CGGradientRef gradient = CGGradient::make(CGColorSpaceCreateDeviceGray(), colors);
    for (bool after : {false, true}) {
        CGContextRef c = CGContext::make(32, 32, 8, 32, CGColorSpaceCreateDeviceGray(), CGImageAlphaInfo::none);
        c->setFillColor(gray(0.5));
        c->fill(CGRect(0, 0, 32, 32));
        c->drawRadialGradient(*gradient, {16, 16}, 0, {16, 16}, 10,
                              after ? CGGradientDrawingOptions::drawsBeforeStartLocation |
                                          CGGradientDrawingOptions::drawsAfterEndLocation
                                    : CGGradientDrawingOptions::drawsBeforeStartLocation);
        const CGImageRef out = c->makeImage();
        EXPECT_GT(at(out, 16, 16)[0], 230);
        EXPECT_NEAR(at(out, 21, 16)[0], 128, 14); // half way out
        EXPECT_EQ(at(out, 1, 1)[0], after ? 0 : 128);
        EXPECT_EQ(at(out, 1, 1)[3], 255);
    }
}

// The image's first row goes to the rectangle's maxY: in a flipped context it shows upside down,
// in the device space it shows upright.
TEST(CGContextTest, ImagesDrawWithTheFirstRowAtMaxY) {
    const CGImageRef image = CGImage::make(1, 2, 4, {255, 0, 0, 255, 0, 0, 255, 255});
    CGContextRef up = CGContext::makeRGBA(4, 8);
    up->draw(*image, CGRect(0, 0, 4, 8));
    CGImageRef out = up->makeImage();
    expectNear(at(out, 2, 0), {255, 0, 0, 255});
    expectNear(at(out, 2, 7), {0, 0, 255, 255});

    CGContextRef down = flipped(4, 8);
    down->setAlpha(0.5);
    down->draw(*image, CGRect(0, 0, 4, 8));
    out = down->makeImage();
    expectNear(at(out, 2, 0), {0, 0, 128, 128});
    expectNear(at(out, 2, 7), {128, 0, 0, 128});
    // Bilinear: pixel centre y 4.5 lies 5/8 of the way from the first row's centre to the second's.
    expectNear(at(out, 2, 4), {80, 0, 48, 128});
}

TEST(CGContextTest, HugeGeometryIsCutBeforeRasterising) {
    CGContextRef c = flipped(32, 32);
    c->setFillColor(rgb(0, 1, 0));
    // The inverted-mask shape: a ±10,000,000 square with an even-odd hole.
    c->addRect(CGRect(-1e7, -1e7, 2e7, 2e7));
    c->addEllipse(CGRect(8, 8, 16, 16));
    c->fillPath(CGPathFillRule::evenOdd);
    // A huge curve whose on-screen part must stay curved: a circle of radius 1e7 touching y = 4.
    c->setFillColor(rgb(1, 0, 0));
    c->addEllipse(CGRect(16 - 1e7, 4, 2e7, 2e7));
    c->fillPath();
    // A stroke from far away through the bitmap.
    c->setStrokeColor(rgb(0, 0, 1));
    c->setLineWidth(2);
    c->move({-5e7, 30});
    c->addLine({5e7, 30});
    c->strokePath();
    const CGImageRef out = c->makeImage();
    expectNear(at(out, 2, 2), {0, 255, 0, 255});
    expectNear(at(out, 16, 16), {255, 0, 0, 255}); // inside the hole, under the big circle
    expectNear(at(out, 16, 2), {0, 255, 0, 255});  // above the big circle
    expectNear(at(out, 16, 30), {0, 0, 255, 255});
    // A path with a non-finite point draws nothing.
    c->setFillColor(rgb(1, 1, 1));
    c->move({0, 0});
    c->addLine({std::numeric_limits<CGFloat>::infinity(), 0});
    c->addLine({0, 10});
    c->fillPath();
    expectNear(at(c->makeImage(), 1, 2), {0, 255, 0, 255});
}

} // namespace
} // namespace tavelo
