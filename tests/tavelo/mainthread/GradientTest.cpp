/*
 * Checks gradients from their flat number list to the drawn pixels. The list is split into colour
 * stops and transparency stops; transparency is drawn as a separate mask, and only when a stop is
 * not fully opaque. Fill and stroke nodes feed renderers whose gradient and mask layers are fitted
 * to the path's box, and the stroke also clips them to its outline. The pixel tests use ramps with
 * a known value at each position, so a shifted, mirrored or unclipped gradient shows up.
 */
#include "RenderTestSupport.hpp"

#include "tavelo/mainthread/GradientDrawing.hpp"
#include "tavelo/mainthread/GradientFillNode.hpp"
#include "tavelo/mainthread/GradientStrokeNode.hpp"
#include "tavelo/mainthread/ShapeRenderLayer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace tavelo {
namespace {

using namespace testing;

// The list holds four numbers for each colour stop (location, red, green, blue), then two for each
// transparency stop (location, alpha). The count says how many colour stops to expect. With a
// count of 2 and twelve numbers, eight are colours and the other four are two transparency stops.
TEST(GradientStops, ReadOnlyWholeStops) {
    struct Case {
        const char* name;
        std::vector<CGFloat> data;
        std::int64_t count;
        std::vector<CGFloat> colorLocations;
        std::vector<CGFloat> alphaLocations;
        bool needsMask;
    };
    // A stop cut short is dropped, not padded. A negative count reads as no colours, so all four
    // numbers become transparency stops, and the largest possible count must not overflow when it
    // is multiplied by four. A single opaque transparency stop needs no mask.
    const Case cases[] = {
        {"two colours, opaque", {0, 1, 0, 0, 1, 0, 0, 1}, 2, {0, 1}, {}, false},
        {"with alpha stops", {0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0.5}, 2, {0, 1}, {0, 1}, true},
        {"last colour stop cut short", {0, 1, 0, 0, 1, 0}, 2, {0}, {}, false},
        {"alpha stop without its value", {0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1}, 2, {0, 1}, {0}, false},
        {"negative count", {0, 1, 0.5, 0.25}, -3, {}, {0, 0.5}, true},
        {"count beyond the data", {0, 1, 0, 0}, std::numeric_limits<std::int64_t>::max(), {0}, {}, false},
        {"no data", {}, 2, {}, {}, false},
    };
    for (const Case& c : cases) {
        const GradientStops stops(c.data, c.count);
        EXPECT_EQ(stops.colorLocations, c.colorLocations) << c.name;
        EXPECT_EQ(stops.colors.size(), c.colorLocations.size()) << c.name;
        EXPECT_EQ(stops.alphaLocations, c.alphaLocations) << c.name;
        EXPECT_EQ(stops.alphaColors.size(), c.alphaLocations.size()) << c.name;
        EXPECT_EQ(stops.needsMask, c.needsMask) << c.name;
    }
    const GradientStops stops(std::vector<CGFloat>{0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0.5}, 2);
    ASSERT_EQ(stops.colors.size(), 2u);
    ASSERT_EQ(stops.alphaColors.size(), 2u);
    EXPECT_EQ(stops.colors[1]->components(), (std::vector<CGFloat>{0, 0, 1, 1}));
    // Transparency is kept as a grey level that is itself opaque: alpha 0.5 gives grey 0.5 with
    // alpha 1.
    EXPECT_EQ(stops.alphaColors[1]->components(), (std::vector<CGFloat>{0.5, 1}));
}

// Type 1 is linear. The stop count is fixed at two, so data must begin with two whole colour
// stops; anything after those eight numbers is read as transparency.
std::string gradientFill(std::string_view start, std::string_view end, int type, std::string_view data,
                         double opacity = 100) {
    std::ostringstream json;
    json << "{'ty': 'gf', 'nm': 'Gradient', 'o': {'k': " << opacity << "}, 's': {'k': [" << start << "]}, 'e': {'k': ["
         << end << "]}, 't': " << type << ", 'g': {'p': 2, 'k': {'k': [" << data << "]}}, 'r': 1}";
    return json.str();
}

constexpr const char* kRedToBlue = "0, 1, 0, 0, 1, 0, 0, 1";
// Both colours are red, and the four numbers after them fade alpha from 1 at the start to 0 at the
// end.
constexpr const char* kRedFading = "0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0";

TEST(GradientFill, LinearRedToBluePixels) {
    // The square is centred on (20, 20) and covers x 0 to 40, the same span as the gradient, so a
    // pixel's column divided by 40 is its place on the ramp.
    RenderedShape shape(list(rect(20, 20, 40, 40), gradientFill("0, 0", "40, 0", 1, kRedToBlue)));
    const CGImageRef image = shape.image();
    const RGBA left = at(image, 1, 20);
    const RGBA right = at(image, 38, 20);
    EXPECT_GT(left[0], 240);
    EXPECT_LT(left[2], 15);
    EXPECT_GT(right[2], 240);
    EXPECT_LT(right[0], 15);
    EXPECT_TRUE(near(at(image, 20, 5), at(image, 20, 35))) << "constant along y";
    // The centre of pixel 20 is at 20.5 of 40, about 0.51, which gives red near 124 and blue near
    // 131, inside the tolerance of 8.
    EXPECT_TRUE(near(at(image, 20, 20), {128, 0, 128, 255}, 8));
}

// A transparency ramp along x, then along y: a mask drawn upside down or mirrored shows here.
TEST(GradientFill, AlphaRampFollowsTheGradientDirection) {
    struct Case {
        const char* end;
        std::size_t opaqueX, opaqueY, clearX, clearY;
    };
    // The clear sample is at 37.5 of 40, where alpha is about 16 of 255, and the opaque one at
    // 2.5, about 239. Swapping the ends would fail both limits.
    for (const Case& c : {Case{"40, 0", 2, 20, 37, 20}, Case{"0, 40", 20, 2, 20, 37}}) {
        RenderedShape shape(list(rect(20, 20, 40, 40), gradientFill("0, 0", c.end, 1, kRedFading)));
        const CGImageRef image = shape.image();
        const RGBA opaque = at(image, c.opaqueX, c.opaqueY);
        const RGBA clear = at(image, c.clearX, c.clearY);
        EXPECT_GT(opaque[3], 230) << c.end;
        EXPECT_GT(opaque[0], 230) << c.end;
        EXPECT_LT(clear[3], 25) << c.end;
        // Red reads 128 as well as alpha because the image holds colours already multiplied by
        // alpha.
        EXPECT_TRUE(near(at(image, 20, 20), {128, 0, 0, 128}, 10)) << c.end;
    }
}

TEST(GradientFill, RadialRadiusReachesTheEndPoint) {
    // Type none draws radially; start (0, 0) and end (30, 40) give a radius of 50.
    RenderedShape shape(list(rect(32, 32, 64, 64), gradientFill("0, 0", "30, 40", 0, kRedToBlue)), {64, 64});
    const CGImageRef image = shape.image();
    EXPECT_GT(at(image, 0, 0)[0], 240);
    // A distance of 25 is half of the radius of 50, along x here and along y in the next check.
    EXPECT_TRUE(near(at(image, 25, 0), {128, 0, 128, 255}, 10)) << "half way out";
    EXPECT_TRUE(near(at(image, 0, 25), {128, 0, 128, 255}, 10)) << "the same on every side";
    // This pixel is about 64 from the centre, past the radius, and the last colour goes on outside
    // it.
    EXPECT_GT(at(image, 45, 45)[2], 240) << "beyond the radius";
}

TEST(GradientFill, MaskAndGradientTakeThePathsBox) {
    // The path is centred on (10, 20), so its box starts at (-10, -20). The anchor is the origin's
    // place inside that box, 10 / 40 and 20 / 80, both 0.25, which keeps the path's coordinates
    // and the gradient's aligned.
    RenderedShape shape(list(rect(10, 20, 40, 80), gradientFill("0, 0", "40, 0", 1, kRedToBlue)), {60, 100});
    auto node = std::dynamic_pointer_cast<GradientFillNode>(shape.tree.rootNode);
    ASSERT_TRUE(node);
    const auto& renderer = *node->fillRender();
    EXPECT_EQ(renderer.maskLayer()->bounds(), CGRect(-10, -20, 40, 80));
    EXPECT_EQ(renderer.maskLayer()->anchorPoint(), CGPoint(0.25, 0.25));
    EXPECT_EQ(renderer.gradientLayer()->bounds(), CGRect(-10, -20, 40, 80));
    EXPECT_EQ(renderer.gradientLayer()->anchorPoint(), CGPoint(0.25, 0.25));
    EXPECT_FALSE(renderer.gradientLayer()->isHidden());
}

// A path without area gives no anchor (it would divide by zero): the gradient is not drawn.
TEST(GradientFill, PathWithoutWidthDrawsNothing) {
    RenderedShape shape(list("{'ty': 'sh', 'nm': 'Line', 'ks': {'k': {'c': false, 'v': [[10, 0], [10, 40]], "
                             "'i': [[0, 0], [0, 0]], 'o': [[0, 0], [0, 0]]}}}",
                             gradientFill("0, 0", "40, 0", 1, kRedToBlue)));
    auto node = std::dynamic_pointer_cast<GradientFillNode>(shape.tree.rootNode);
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->fillRender()->gradientLayer()->isHidden());
    // Dividing by the width of 0 would give an infinite or undefined anchor, so finite values show
    // that the division was not carried over to the layer.
    const CGPoint anchor = node->fillRender()->gradientLayer()->anchorPoint();
    EXPECT_TRUE(std::isfinite(anchor.x) && std::isfinite(anchor.y));
    const CGImageRef image = shape.image();
    EXPECT_TRUE(near(at(image, 10, 20), {0, 0, 0, 0}));
}

TEST(GradientStroke, PaintsOnlyTheStroke) {
    // The outline runs from 5 to 35 and the line is 4 wide, so the stroke covers 3 to 7 on the
    // left and 33 to 37 on the right. The samples at 5 and 35 sit on its middle.
    RenderedShape shape(list(rect(20, 20, 30, 30), gradientStroke(4, "", 50)));
    const CGImageRef image = shape.image();
    const RGBA onLeftEdge = at(image, 5, 20);
    EXPECT_NEAR(onLeftEdge[3], 128, 4) << "opacity 50";
    EXPECT_GT(onLeftEdge[0], 100);
    const RGBA onRightEdge = at(image, 35, 20);
    EXPECT_NEAR(onRightEdge[3], 128, 4);
    EXPECT_GT(onRightEdge[2], 100);
    EXPECT_TRUE(near(at(image, 20, 20), {0, 0, 0, 0})) << "inside the outline";
    EXPECT_TRUE(near(at(image, 1, 1), {0, 0, 0, 0})) << "outside the outline";
}

// The transparency mask of a stroke is clipped to the stroke's outline: it must still follow
// the gradient, opaque at its start (the top edge) and clear at its end (the bottom edge).
TEST(GradientStroke, AlphaRampFollowsTheGradient) {
    RenderedShape shape(list(rect(20, 20, 30, 30),
                             "{'ty': 'gs', 'nm': 'Gradient', 'o': {'k': 100}, 'w': {'k': 6}, 's': {'k': [0, 0]}, "
                             "'e': {'k': [0, 40]}, 't': 1, 'g': {'p': 2, 'k': {'k': [0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, "
                             "0]}}, 'lc': 1, 'lj': 1, 'ml': 4}"));
    const CGImageRef image = shape.image();
    // The ramp runs over y 0 to 40. Row 5 is at about 0.14, leaving alpha near 220, and row 35 at
    // about 0.89, leaving near 29.
    EXPECT_GT(at(image, 20, 5)[3], 200) << "top edge";
    EXPECT_LT(at(image, 20, 35)[3], 60) << "bottom edge";
    EXPECT_NEAR(at(image, 5, 20)[3], 128, 12) << "half way down the left edge";
    EXPECT_TRUE(near(at(image, 20, 20), {0, 0, 0, 0}));
}

// A zero beside a non-zero length is part of a valid pattern and must be kept. If all lengths are
// zero the pattern never advances along the line, so the renderer gets no dash pattern at all.
TEST(GradientStroke, ZeroDashLengthsStayAndAllZeroDrawsSolid) {
    {
        RenderedShape shape(
            list(rect(20, 20, 30, 30), gradientStroke(4, "[{'n': 'd', 'v': {'k': 0}}, {'n': 'g', 'v': {'k': 5}}]")));
        auto node = std::dynamic_pointer_cast<GradientStrokeNode>(shape.tree.rootNode);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->strokeRender()->strokeRender()->dashLengths(), (std::vector<CGFloat>{0, 5}));
    }
    RenderedShape shape(
        list(rect(20, 20, 30, 30), gradientStroke(4, "[{'n': 'd', 'v': {'k': 0}}, {'n': 'g', 'v': {'k': 0}}]")));
    auto node = std::dynamic_pointer_cast<GradientStrokeNode>(shape.tree.rootNode);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->strokeRender()->strokeRender()->dashLengths(), std::nullopt);
    EXPECT_GT(at(shape.image(), 5, 20)[3], 240) << "a solid line";
}

TEST(GradientStroke, ColourChangeRedrawsWithTheSamePath) {
    // The stops move from red and blue at frame 0 to green throughout at frame 10, while the path
    // stays still, so a redraw can only be due to the colours.
    RenderedShape shape(list(rect(20, 20, 30, 30),
                             "{'ty': 'gs', 'nm': 'Gradient', 'o': {'k': 100}, 'w': {'k': 4}, 's': {'k': [0, 0]}, "
                             "'e': {'k': [40, 0]}, 't': 1, 'lc': 1, 'lj': 1, 'ml': 4, 'g': {'p': 2, 'k': {'k': ["
                             "{'t': 0, 's': [0, 1, 0, 0, 1, 0, 0, 1]}, {'t': 10, 's': [0, 0, 1, 0, 1, 0, 1, 0]}]}}}"));
    auto layer = std::dynamic_pointer_cast<ShapeRenderLayer>(shape.tree.renderContainers.at(0));
    // Rendering clears the layer's display flag, which the next line confirms; otherwise the flag
    // seen after frame 5 would prove nothing.
    shape.image();
    ASSERT_FALSE(layer->needsDisplay());
    shape.show(5);
    EXPECT_TRUE(layer->needsDisplay());
    shape.show(5);
    shape.image();
    // Frame 5 has been drawn by now. Updating the render tree for it again must not mark the
    // layer, or a still picture would be redrawn at each update.
    shape.container->updateRenderTree(5);
    EXPECT_FALSE(layer->needsDisplay()) << "nothing new in the same frame";
}

} // namespace
} // namespace tavelo
