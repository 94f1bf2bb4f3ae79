#include "platform/coretext/CTFramesetter.hpp"

#include "support/ImageCompare.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavelo {
namespace {

CGColorRef rgb(CGFloat r, CGFloat g, CGFloat b) {
    const CGFloat c[] = {r, g, b, 1};
    return CGColorCreate(CGColorSpace::named(CGColorSpace::deviceRGB), c);
}

struct Paint {
    CGColorRef foreground;
    CGColorRef stroke;
    std::optional<CGFloat> strokeWidth;
};

// "Ag" in LiberationSans-Regular.ttf at 28 points, drawn into a 64 × 32 bitmap whose user space
// has its origin at the bottom left, y up. The frame reaches below the bitmap so that the line
// (32.2 points high) fits and its baseline lies 6.7 points above the bottom.
CGImageRef drawn(const Paint& paint) {
    NSAttributes attributes{{NSFontAttributeName, CTFontCreateWithName("Liberation Sans", 28)}};
    if (paint.foreground) {
        attributes[NSForegroundColorAttributeName] = paint.foreground;
    }
    if (paint.stroke) {
        attributes[NSStrokeColorAttributeName] = paint.stroke;
    }
    if (paint.strokeWidth) {
        attributes[NSStrokeWidthAttributeName] = *paint.strokeWidth;
    }
    auto string = std::make_shared<const NSAttributedString>(std::string_view("Ag"), attributes);
    CTFrameRef frame = CTFramesetterCreateFrame(CTFramesetterCreateWithAttributedString(string), {0, 0},
                                                CGPath::make({4, -8, 60, 40}));
    CGContextRef context = CGContext::makeRGBA(64, 32);
    frame->draw(*context);
    return context->makeImage();
}

TEST(CTFrame, FillsWithTheForegroundColour) {
    EXPECT_TRUE(test::matchesGolden(*drawn({rgb(0.8, 0, 0), nullptr, std::nullopt}),
                                    "tests/platform/coretext/golden/fill.png"));
    // Stroke width 0 and a stroke colour alone still only fill.
    EXPECT_TRUE(test::matchesGolden(*drawn({rgb(0.8, 0, 0), rgb(0, 0, 1), 0.0}),
                                    "tests/platform/coretext/golden/fill.png"));
}

TEST(CTFrame, PositiveStrokeWidthsStrokeOnly) {
    // 4 % of 28 points: a line 1.12 wide.
    EXPECT_TRUE(test::matchesGolden(*drawn({rgb(0.8, 0, 0), rgb(0, 0, 1), 4.0}),
                                    "tests/platform/coretext/golden/stroke.png"));
}

TEST(CTFrame, NegativeStrokeWidthsFillThenStroke) {
    EXPECT_TRUE(test::matchesGolden(*drawn({rgb(0.8, 0, 0), rgb(0, 0, 1), -4.0}),
                                    "tests/platform/coretext/golden/fillAndStroke.png"));
}

TEST(CTFrame, DefaultColoursAreBlackAndTheForegroundColour) {
    // No colours: black fill; a stroke without its own colour takes the foreground colour.
    CGImageRef plain = drawn({nullptr, nullptr, std::nullopt});
    CGImageRef red = drawn({rgb(0.8, 0, 0), nullptr, std::nullopt});
    CGImageRef strokedRed = drawn({rgb(0.8, 0, 0), nullptr, 8.0});
    CGImageRef strokedBlue = drawn({rgb(0.8, 0, 0), rgb(0, 0, 1), 8.0});
    bool sawInk = false;
    for (std::size_t y = 0; y < 32; ++y) {
        for (std::size_t x = 0; x < 64; ++x) {
            auto p = plain->pixel(x, y);
            auto r = red->pixel(x, y);
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[3], r[3]);
            sawInk = sawInk || p[3] == 255;
            EXPECT_EQ(strokedRed->pixel(x, y)[3], strokedBlue->pixel(x, y)[3]);
            EXPECT_EQ(strokedRed->pixel(x, y)[2], 0);
        }
    }
    EXPECT_TRUE(sawInk);
}

TEST(CTFrame, DrawsThroughTheTextMatrixAndLeavesTheContextAsItWas) {
    auto string = std::make_shared<const NSAttributedString>(
        std::string_view("A"), NSAttributes{{NSFontAttributeName, CTFontCreateWithName("Liberation Sans", 24)},
                                            {NSStrokeWidthAttributeName, CGFloat(-8)}});
    CTFrameRef frame = CTFramesetterCreateFrame(CTFramesetterCreateWithAttributedString(string), {0, 0},
                                                CGPath::make({0, 0, 64, 32}));
    CGContextRef context = CGContext::makeRGBA(64, 32);
    context->setTextMatrix(CGAffineTransform::translation(30, 0));
    frame->draw(*context);
    CGImageRef image = context->makeImage();
    // The glyph moved right: nothing in the left half.
    for (std::size_t y = 0; y < 32; ++y) {
        for (std::size_t x = 0; x < 28; ++x) {
            EXPECT_EQ(image->pixel(x, y)[3], 0) << x << "," << y;
        }
    }
    // Colours and line width were restored: a plain stroke after the text is 1 wide and black.
    context->setTextMatrix(CGAffineTransformIdentity);
    context->stroke({2.5, 2.5, 10, 10});
    image = context->makeImage();
    EXPECT_EQ(image->pixel(2, 24)[3], 255);
    EXPECT_EQ(image->pixel(2, 24)[0], 0);
    EXPECT_EQ(image->pixel(1, 24)[3], 0);
}

} // namespace
} // namespace tavelo
