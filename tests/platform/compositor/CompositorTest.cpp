#include "platform/coregraphics/CGBitmapPool.hpp"
#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CAGradientLayer.hpp"
#include "platform/quartzcore/CAShapeLayer.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "platform/quartzcore/Compositor.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "support/ImageCompare.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace tavelo {
namespace {

using RGBA = std::array<int, 4>;

CGColorRef rgb(CGFloat r, CGFloat g, CGFloat b, CGFloat a = 1) {
    const CGFloat c[] = {r, g, b, a};
    return CGColorCreate(CGColorSpaceCreateDeviceRGB(), c);
}

RGBA at(const CGImageRef& image, std::size_t x, std::size_t y) {
    const auto p = image->pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void expectNear(const RGBA& actual, const RGBA& expected, int tolerance = 2) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

std::shared_ptr<CALayer> solid(CGRect frame, CGColorRef color) {
    auto layer = CALayer::make();
    layer->setFrame(frame);
    layer->setBackgroundColor(std::move(color));
    return layer;
}

CGImageRef draw(const CALayer& root, CGSize size = {32, 32}, CGFloat scale = 1) {
    auto screen = Screen::make(size, scale);
    screen->render(root, 0);
    return screen->image();
}

class CompositorTest : public ::testing::Test {
protected:
    // Model values take effect at once: no implicit animations in these trees.
    void SetUp() override {
        CATransaction::begin();
        CATransaction::setDisableActions(true);
    }
    void TearDown() override { CATransaction::commit(); }
};

// q = position + M·(p − anchor); sublayer positions are in the superlayer's bounds space.
TEST_F(CompositorTest, GeometryFollowsBoundsPositionAnchorAndTransform) {
    auto root = CALayer::make();
    root->setBounds(CGRect(10, 10, 32, 32)); // a shifted bounds origin moves the sublayers
    root->setAnchorPoint({0, 0});
    root->setPosition({0, 0});
    root->addSublayer(solid(CGRect(10, 10, 4, 4), rgb(1, 0, 0)));
    auto turned = solid(CGRect(0, 0, 8, 4), rgb(0, 1, 0));
    turned->setAnchorPoint({0, 0});
    turned->setPosition({30, 12});
    turned->setTransform(CATransform3DMakeRotation(M_PI / 2, 0, 0, 1));
    root->addSublayer(turned);
    // Turned about x by 60°: seen edge on, its height halves.
    auto tilted = solid(CGRect(0, 0, 8, 8), rgb(0, 0, 1));
    tilted->setPosition({20, 34});
    tilted->setTransform(CATransform3DMakeRotation(M_PI / 3, 1, 0, 0));
    root->addSublayer(tilted);
    const CGImageRef image = draw(*root);
    expectNear(at(image, 1, 1), kRed);
    expectNear(at(image, 5, 5), kClear);
    expectNear(at(image, 18, 3), kGreen); // x from 16 to 20, y from 2 to 10
    expectNear(at(image, 18, 9), kGreen);
    expectNear(at(image, 21, 3), kClear);
    expectNear(at(image, 10, 23), kBlue); // y from 22 to 26 instead of 20 to 28
    expectNear(at(image, 10, 21), kClear);
    expectNear(at(image, 10, 27), kClear);
    EXPECT_TRUE(test::matchesGolden(*image, "tests/platform/compositor/golden/geometry.png"));
}

TEST_F(CompositorTest, OpacityIsAGroupAndHiddenSkipsTheSubtree) {
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, 32, 32));
    auto group = CALayer::make();
    group->setFrame(CGRect(0, 0, 32, 16));
    group->setOpacity(0.5);
    group->addSublayer(solid(CGRect(0, 0, 20, 16), rgb(1, 0, 0)));
    group->addSublayer(solid(CGRect(10, 0, 20, 16), rgb(1, 0, 0)));
    root->addSublayer(group);
    auto hidden = solid(CGRect(0, 16, 32, 16), rgb(0, 1, 0));
    hidden->setHidden(true);
    hidden->addSublayer(solid(CGRect(0, 0, 8, 8), rgb(0, 0, 1)));
    root->addSublayer(hidden);
    const CGImageRef image = draw(*root);
    expectNear(at(image, 5, 8), {128, 0, 0, 128});
    expectNear(at(image, 15, 8), {128, 0, 0, 128}); // the overlap is no darker
    expectNear(at(image, 4, 20), kClear);
}

TEST_F(CompositorTest, MasksToBoundsGeometryFlippedAndZOrder) {
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, 32, 32));
    auto clipper = CALayer::make();
    clipper->setFrame(CGRect(0, 0, 16, 16));
    clipper->setMasksToBounds(true);
    clipper->addSublayer(solid(CGRect(8, 8, 16, 16), rgb(1, 0, 0)));
    root->addSublayer(clipper);
    // Flipped geometry puts the sublayers' y = 0 at the bottom of the bounds.
    auto flipped = CALayer::make();
    flipped->setFrame(CGRect(16, 16, 16, 16));
    flipped->setGeometryFlipped(true);
    flipped->addSublayer(solid(CGRect(0, 0, 4, 4), rgb(0, 0, 1)));
    root->addSublayer(flipped);
    // Siblings draw in zPosition order, ties in sublayer order.
    auto front = solid(CGRect(0, 24, 8, 8), rgb(0, 1, 0));
    front->setZPosition(1);
    root->addSublayer(front);
    root->addSublayer(solid(CGRect(0, 24, 8, 8), rgb(1, 0, 0)));
    root->addSublayer(solid(CGRect(4, 24, 8, 8), rgb(0, 0, 1)));
    const CGImageRef image = draw(*root);
    expectNear(at(image, 2, 28), kGreen);
    expectNear(at(image, 10, 28), kBlue);
    expectNear(at(image, 12, 12), kRed);
    expectNear(at(image, 18, 12), kClear);
    expectNear(at(image, 12, 18), kClear);
    expectNear(at(image, 17, 30), kBlue);
    expectNear(at(image, 17, 17), kClear);
}

std::shared_ptr<CAShapeLayer> shape(CGPathRef path, CGColorRef fill) {
    auto layer = CAShapeLayer::make();
    layer->setPath(std::move(path));
    layer->setFillColor(std::move(fill));
    return layer;
}

// Masks: the alpha of the mask subtree in the masked layer's space, its opacity included; masks
// nest; a mask with zero bounds still draws its sublayers; the xor matte inverts.
TEST_F(CompositorTest, Masks) {
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, 32, 32));

    auto masked = solid(CGRect(0, 0, 16, 16), rgb(1, 0, 0));
    auto mask = CALayer::make(); // zero bounds
    mask->addSublayer(shape(CGPath::makeEllipse(CGRect(0, 0, 16, 16)), rgb(0, 0, 0)));
    auto inner = shape(CGPath::make(CGRect(0, 0, 8, 16)), rgb(0, 1, 0));
    mask->setMask(inner); // the mask's own mask keeps its left half
    masked->setMask(mask);
    root->addSublayer(masked);

    auto faded = solid(CGRect(16, 0, 16, 16), rgb(0, 0, 1));
    auto half = solid(CGRect(0, 0, 16, 16), rgb(1, 1, 1));
    half->setOpacity(0.5);
    faded->setMask(half);
    root->addSublayer(faded);

    // Inverted matte: an opaque backing with the matte xored in, as a mask.
    auto inverted = solid(CGRect(0, 16, 32, 16), rgb(0, 1, 0));
    auto backing = solid(CGRect(-1e4, -1e4, 2e4 + 32, 2e4 + 16), rgb(0, 0, 0));
    auto matte = shape(CGPath::make(CGRect(1e4 + 8, 1e4 + 4, 16, 8)), rgb(1, 1, 1));
    matte->setCompositingFilter("xor");
    backing->addSublayer(matte);
    inverted->setMask(backing);
    root->addSublayer(inverted);

    const CGImageRef image = draw(*root);
    expectNear(at(image, 4, 8), kRed);
    expectNear(at(image, 12, 8), kClear); // cut by the nested mask
    expectNear(at(image, 1, 1), kClear);  // outside the ellipse
    expectNear(at(image, 24, 8), {0, 0, 128, 128});
    expectNear(at(image, 4, 18), kGreen);
    expectNear(at(image, 16, 24), kClear);
    EXPECT_TRUE(test::matchesGolden(*image, "tests/platform/compositor/golden/masks.png"));
}

// Filters blend with everything drawn beneath them in the render target: a plain superlayer is
// no group of its own. (The group here used to be isolated because of its blended sublayer, so
// the multiply over its transparent backdrop gave the layer's own colour.)
TEST_F(CompositorTest, CompositingFiltersBlendWithWhatIsBeneath) {
    auto root = solid(CGRect(0, 0, 32, 32), rgb(1, 0, 0));
    auto group = CALayer::make();
    group->setFrame(CGRect(0, 0, 32, 32));
    group->addSublayer(solid(CGRect(0, 0, 16, 32), rgb(0.5, 1, 1)));
    auto multiplied = solid(CGRect(8, 0, 24, 16), rgb(0.5, 0.5, 1));
    multiplied->setCompositingFilter("multiplyBlendMode");
    group->addSublayer(multiplied);
    auto unknown = solid(CGRect(0, 24, 8, 8), rgb(0, 0, 1));
    unknown->setCompositingFilter("noSuchBlendMode"); // composites source-over
    group->addSublayer(unknown);
    root->addSublayer(group);
    auto screened = solid(CGRect(24, 24, 8, 8), rgb(0, 0, 1));
    screened->setCompositingFilter("screenBlendMode");
    root->addSublayer(screened);
    const CGImageRef image = draw(*root);
    expectNear(at(image, 12, 8), {64, 128, 255, 255});
    expectNear(at(image, 24, 8), {128, 0, 0, 255}); // over the root's red
    expectNear(at(image, 4, 28), kBlue);
    expectNear(at(image, 28, 28), {255, 0, 255, 255});
}

// A multiply layer two transform-only superlayers deep, over red: the product, unless a
// superlayer needs a group of its own, inside which it blends with what the group holds.
TEST_F(CompositorTest, BlendModesReachThroughTransformOnlySuperlayers) {
    enum class Outer { transformOnly, fadedAlone, fadedWithSibling, masked };
    const struct {
        Outer outer;
        RGBA expected;
    } cases[] = {
        {Outer::transformOnly, {128, 0, 0, 255}},
        {Outer::fadedAlone, {191, 0, 0, 255}},          // half of red, half of the product
        {Outer::fadedWithSibling, {191, 64, 128, 255}}, // half of red, half of its own colour
        {Outer::masked, {128, 128, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.outer));
        auto root = solid(CGRect(0, 0, 32, 32), rgb(1, 0, 0));
        auto outer = CALayer::make();
        outer->setFrame(CGRect(0, 0, 32, 32));
        outer->setTransform(CATransform3DMakeTranslation(4, 0, 0));
        root->addSublayer(outer);
        auto inner = CALayer::make();
        inner->setFrame(CGRect(0, 0, 32, 32));
        inner->setTransform(CATransform3DMakeScale(1, 1, 1));
        outer->addSublayer(inner);
        auto multiplied = solid(CGRect(0, 0, 16, 16), rgb(0.5, 0.5, 1));
        multiplied->setCompositingFilter("multiplyBlendMode");
        inner->addSublayer(multiplied);
        if (c.outer != Outer::transformOnly && c.outer != Outer::masked) inner->setOpacity(0.5);
        if (c.outer == Outer::fadedWithSibling) inner->addSublayer(solid(CGRect(20, 20, 4, 4), rgb(0, 1, 0)));
        if (c.outer == Outer::masked) inner->setMask(solid(CGRect(0, 0, 32, 32), rgb(0, 0, 0)));
        const CGImageRef image = draw(*root);
        expectNear(at(image, 12, 8), c.expected);
        expectNear(at(image, 2, 8), kRed);
    }
}

// σ = radius / 2 in the layer's space; the offset turns with the layer; the mask clips the shadow.
TEST_F(CompositorTest, Shadows) {
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, 48, 48));
    auto caster = solid(CGRect(8, 8, 12, 12), rgb(1, 0, 0));
    caster->setShadowOpacity(1);
    caster->setShadowRadius(4);
    caster->setShadowOffset({6, 6});
    caster->setShadowColor(rgb(0, 0, 1));
    root->addSublayer(caster);
    auto clipped = solid(CGRect(28, 8, 12, 12), rgb(0, 1, 0));
    clipped->setShadowOpacity(0.5);
    clipped->setShadowRadius(0);
    clipped->setShadowOffset({0, 6});
    clipped->setMask(solid(CGRect(0, 0, 12, 15), rgb(0, 0, 0)));
    root->addSublayer(clipped);
    const CGImageRef image = draw(*root, {48, 48});
    expectNear(at(image, 10, 10), kRed);
    const RGBA shade = at(image, 22, 22);
    EXPECT_EQ(shade[0], 0);
    EXPECT_GT(shade[2], 100);
    EXPECT_LT(shade[3], 255);
    EXPECT_GT(at(image, 24, 24)[3], at(image, 28, 28)[3]); // fades outwards
    expectNear(at(image, 33, 21), {0, 0, 0, 128}); // the unblurred shadow below the layer
    expectNear(at(image, 33, 24), kClear);         // ...cut by the mask at y = 15
    EXPECT_TRUE(test::matchesGolden(*image, "tests/platform/compositor/golden/shadow.png"));
}

// The default colour is opaque black; a nil colour casts no shadow at all.
TEST_F(CompositorTest, NoShadowWithoutAColour) {
    for (const bool colourless : {false, true}) {
        SCOPED_TRACE(colourless);
        auto root = CALayer::make();
        root->setFrame(CGRect(0, 0, 32, 32));
        auto caster = solid(CGRect(4, 4, 8, 8), rgb(1, 0, 0));
        caster->setShadowOpacity(1);
        caster->setShadowRadius(0);
        caster->setShadowOffset({12, 12});
        if (colourless) caster->setShadowColor(nullptr);
        root->addSublayer(caster);
        const CGImageRef image = draw(*root);
        expectNear(at(image, 8, 8), kRed);
        expectNear(at(image, 20, 20), colourless ? kClear : RGBA{0, 0, 0, 255});
    }
}

// The offset is in the layer's own space: a layer turned a quarter turn casts (6, 0) downwards.
TEST_F(CompositorTest, ShadowOffsetTurnsWithTheLayer) {
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, 32, 32));
    auto caster = solid(CGRect(12, 4, 8, 8), rgb(1, 0, 0));
    caster->setTransform(CATransform3DMakeRotation(M_PI / 2, 0, 0, 1));
    caster->setShadowOpacity(1);
    caster->setShadowRadius(0);
    caster->setShadowOffset({12, 0});
    root->addSublayer(caster);
    const CGImageRef image = draw(*root);
    expectNear(at(image, 16, 8), kRed);
    expectNear(at(image, 16, 20), {0, 0, 0, 255}); // below, not to the right
    expectNear(at(image, 28, 8), kClear);
}

// The names read as on screen: "top" is the bounds' minY edge. The natural size is the pixel
// size divided by contentsScale.
TEST_F(CompositorTest, ContentsByGravityAndScale) {
    // 4 × 4 pixels: the top row red, the rest blue.
    std::vector<std::uint8_t> bytes(64, 0);
    for (std::size_t i = 0; i < 16; ++i) {
        bytes[4 * i + (i < 4 ? 0 : 2)] = 255;
        bytes[4 * i + 3] = 255;
    }
    const CGImageRef image = CGImage::make(4, 4, 16, bytes);
    struct Case {
        std::string_view gravity;
        CGRect expected; // where the 2 × 2-point image lands in the 16 × 8 bounds
    };
    const Case cases[] = {
        {kCAGravityCenter, {7, 3, 2, 2}},       {kCAGravityTop, {7, 0, 2, 2}},
        {kCAGravityBottom, {7, 6, 2, 2}},       {kCAGravityLeft, {0, 3, 2, 2}},
        {kCAGravityRight, {14, 3, 2, 2}},       {kCAGravityTopLeft, {0, 0, 2, 2}},
        {kCAGravityTopRight, {14, 0, 2, 2}},    {kCAGravityBottomLeft, {0, 6, 2, 2}},
        {kCAGravityBottomRight, {14, 6, 2, 2}}, {kCAGravityResize, {0, 0, 16, 8}},
        {kCAGravityResizeAspect, {4, 0, 8, 8}}, {kCAGravityResizeAspectFill, {0, -4, 16, 16}},
    };
    for (const Case& k : cases) {
        auto layer = CALayer::make();
        layer->setFrame(CGRect(0, 0, 16, 8));
        layer->setContents(image);
        layer->setContentsScale(2);
        layer->setContentsGravity(std::string(k.gravity));
        const CGImageRef out = draw(*layer, {16, 8}, 4);
        SCOPED_TRACE(std::string(k.gravity));
        const CGRect& e = k.expected;
        // At scale 4: the top pixel row of the placed image is red, its bottom row blue.
        const auto top = std::size_t(std::max(0.0, e.minY()) * 4);
        const auto x = std::size_t((e.midX()) * 4);
        if (e.minY() >= 0) expectNear(at(out, x, top), kRed);
        expectNear(at(out, x, std::size_t(std::min(e.maxY(), 8.0) * 4) - 1), kBlue);
        if (e.minX() > 0) expectNear(at(out, std::size_t(e.minX() * 4) - 1, std::size_t(e.midY() * 4)), kClear);
    }
}

class DrawingLayer : public CALayer {
public:
    void draw(CGContext& context) override {
        context.setFillColor(rgb(1, 0, 0));
        context.fill(CGRect(0, 0, 2, 1)); // top-left, in y-down bounds coordinates
        context.setStrokeColor(rgb(0, 0, 1));
        context.setLineWidth(0.5);
        context.move({0, 3.75});
        context.addLine({4, 3.75});
        context.strokePath();
    }
};

// Backing stores keep the contentsScale resolution: a half-point line stays sharp at scale 2.
TEST_F(CompositorTest, BackingStoresOfLayersThatDraw) {
    auto layer = std::make_shared<DrawingLayer>();
    layer->setFrame(CGRect(0, 0, 4, 4));
    layer->setContentsScale(2);
    const CGImageRef store = makeBackingStore(*layer);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->width(), 8u);
    layer->setContents(store);
    const CGImageRef out = draw(*layer, {4, 4}, 2);
    expectNear(at(out, 1, 0), kRed);
    expectNear(at(out, 1, 3), kClear);
    expectNear(at(out, 4, 7), kBlue);
    expectNear(at(out, 4, 6), kClear);
    layer->setBounds(CGRect(0, 0, 0, 4));
    EXPECT_EQ(makeBackingStore(*layer), nullptr);
}

// The default display() is what gives a layer that draws itself its contents.
TEST_F(CompositorTest, DisplayMakesTheBackingStore) {
    auto layer = std::make_shared<DrawingLayer>();
    layer->setFrame(CGRect(0, 0, 4, 4));
    layer->setContentsScale(2);
    layer->setNeedsDisplay();
    layer->displayIfNeeded();
    ASSERT_NE(layer->contents(), nullptr);
    EXPECT_EQ(layer->contents()->width(), 8u);
    expectNear(at(draw(*layer, {4, 4}, 2), 1, 0), kRed);
}

// An asymmetric shape like an upright glyph "F", in y-up coordinates of a 16 × 16 box: the
// stem, the top bar (y from 11 to 14) and the shorter middle bar (y from 6 to 8).
CGPathRef glyph() {
    CGMutablePath path;
    path.addRect(CGRect(2, 2, 3, 12));
    path.addRect(CGRect(2, 11, 11, 3));
    path.addRect(CGRect(2, 6, 8, 2));
    return path.copy();
}

// Fills a path in its context as it is, as the in-context shape renderers do.
class PathLayer : public CALayer {
public:
    void draw(CGContext& context) override {
        context.addPath(*glyph());
        context.setFillColor(rgb(1, 0, 0));
        context.fillPath();
    }
};

// Draws the y-up glyph as text is drawn: flipping the context when the contents are flipped.
class GlyphLayer : public CALayer {
public:
    void draw(CGContext& context) override {
        if (contentsAreFlipped()) {
            context.translateBy(0, bounds().height());
            context.scaleBy(1, -1);
        }
        PathLayer().draw(context);
    }
};

struct Orientation {
    bool selfFlipped, parentFlipped;
};
const Orientation kOrientations[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// A path drawn in a context covers the pixels the same path covers in a shape layer, whatever
// flips the layers or their superlayer.
TEST_F(CompositorTest, ContextPathsLineUpWithShapeLayers) {
    for (const Orientation& o : kOrientations) {
        SCOPED_TRACE(::testing::Message() << "self " << o.selfFlipped << ", parent " << o.parentFlipped);
        auto root = CALayer::make();
        root->setFrame(CGRect(0, 0, 32, 16));
        auto parent = CALayer::make();
        parent->setFrame(CGRect(0, 0, 32, 16));
        parent->setGeometryFlipped(o.parentFlipped);
        root->addSublayer(parent);
        auto drawn = std::make_shared<PathLayer>();
        drawn->setFrame(CGRect(0, 0, 16, 16));
        drawn->setContentsScale(2);
        drawn->setGeometryFlipped(o.selfFlipped);
        drawn->display();
        parent->addSublayer(drawn);
        auto shaped = shape(glyph(), rgb(1, 0, 0));
        shaped->setFrame(CGRect(16, 0, 16, 16));
        shaped->setGeometryFlipped(o.selfFlipped);
        parent->addSublayer(shaped);
        const CGImageRef image = draw(*root, {32, 16}, 2);
        int covered = 0;
        for (std::size_t y = 0; y < 32; ++y) {
            for (std::size_t x = 0; x < 32; ++x) {
                const RGBA left = at(image, x, y), right = at(image, x + 32, y);
                EXPECT_EQ(left, right) << x << ", " << y;
                covered += left[3] == 255;
            }
        }
        EXPECT_EQ(covered, 4 * (3 * 12 + 8 * 3 + 5 * 2));
    }
}

// A backing store is whole pixels tall; a layer whose height is not still shows its drawing
// where it drew it, flipped or not.
TEST_F(CompositorTest, DrawingLinesUpInLayersOfFractionalSize) {
    for (const CGFloat height : {16.0, 15.5, 15.25}) {
        for (const bool flipped : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "height " << height << ", flipped " << flipped);
            auto root = CALayer::make();
            root->setFrame(CGRect(0, 0, 32, 16));
            auto drawn = std::make_shared<PathLayer>();
            drawn->setFrame(CGRect(0, 0, 16, height));
            drawn->setGeometryFlipped(flipped);
            drawn->display();
            root->addSublayer(drawn);
            auto shaped = shape(glyph(), rgb(1, 0, 0));
            shaped->setFrame(CGRect(16, 0, 16, height));
            shaped->setGeometryFlipped(flipped);
            root->addSublayer(shaped);
            const CGImageRef image = draw(*root, {32, 16});
            for (std::size_t y = 0; y < 16; ++y) {
                for (std::size_t x = 0; x < 16; ++x) EXPECT_NEAR(at(image, x, y)[3], at(image, x + 16, y)[3], 64) << x << ", " << y;
            }
        }
    }
}

// Along the pixel grid, contents end at the pixel centres inside the bounds, and the group a
// mask needs clips whole pixels: a mask's soft edge running along the contents' edge keeps its
// own coverage.
TEST_F(CompositorTest, MaskEdgesAlongContentsEdgesKeepTheirCoverage) {
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, 16, 16));
    auto filled = CALayer::make();
    filled->setFrame(CGRect(2.25, 2, 8, 8));
    auto contents = CGContext::makeRGBA(8, 8);
    contents->setFillColor(rgb(1, 0, 0));
    contents->fill(CGRect(0, 0, 8, 8));
    filled->setContents(contents->makeImage());
    auto mask = shape(CGPath::make(CGRect(0, 0, 8, 8)), rgb(1, 1, 1));
    mask->setFrame(CGRect(0, 0, 8, 8));
    filled->setMask(mask);
    root->addSublayer(filled);
    const CGImageRef image = draw(*root, {16, 16});
    struct Case {
        std::size_t x;
        int alpha;
    };
    const Case cases[] = {
        {2, 191}, // three quarters inside: the mask's coverage
        {10, 0},  // a quarter inside: its centre is outside the contents
    };
    for (const Case& c : cases) EXPECT_NEAR(at(image, c.x, 5)[3], c.alpha, 2) << c.x;
}

// Turned contents whose mask's edge runs along theirs: the mask alone shapes that edge, so each
// pixel there has the mask's coverage, not its square, nor nothing where its centre is outside.
// A turned image without a mask keeps its soft edge.
TEST_F(CompositorTest, TurnedMaskedContentsTakeTheMasksEdge) {
    const auto image = [] {
        auto contents = CGContext::makeRGBA(16, 16);
        contents->setFillColor(rgb(1, 0, 0));
        contents->fill(CGRect(0, 0, 16, 16));
        auto layer = CALayer::make();
        layer->setContents(contents->makeImage());
        return layer;
    };
    const auto masked = [&] {
        auto layer = image();
        auto mask = shape(CGPath::make(CGRect(0, 0, 16, 16)), rgb(1, 1, 1));
        mask->setFrame(CGRect(0, 0, 16, 16));
        layer->setMask(mask);
        return layer;
    };
    struct Turn {
        const char* name;
        CATransform3D transform;
    };
    const Turn turns[] = {
        {"turned", CATransform3DMakeRotation(15 * M_PI / 180, 0, 0, 1)},
        // Stretched unevenly and turned: the edges move out by their own pixel reach.
        {"stretched", CATransform3DRotate(CATransform3DMakeScale(1.6, 0.4, 1), 20 * M_PI / 180, 0, 0, 1)},
    };
    for (const Turn& turn : turns) {
        const auto drawn = [&](std::shared_ptr<CALayer> layer) {
            layer->setFrame(CGRect(8, 8, 16, 16));
            layer->setTransform(turn.transform);
            auto root = CALayer::make();
            root->setFrame(CGRect(0, 0, 32, 32));
            root->addSublayer(layer);
            return draw(*root);
        };
        // What the edge covers: the same square as a shape.
        const CGImageRef coverage = drawn(shape(CGPath::make(CGRect(0, 0, 16, 16)), rgb(1, 0, 0)));
        for (const auto& [name, layer] : {std::pair{"masked", masked()}, std::pair{"unmasked", image()}}) {
            const CGImageRef image = drawn(layer);
            int compared = 0;
            for (std::size_t y = 0; y < 32; ++y) {
                for (std::size_t x = 0; x < 32; ++x) {
                    const int expected = at(coverage, x, y)[3];
                    if (expected < 1 || expected > 245) continue;
                    EXPECT_NEAR(at(image, x, y)[3], expected, 3)
                        << turn.name << ", " << name << " at " << x << ", " << y;
                    ++compared;
                }
            }
            EXPECT_GT(compared, 10) << turn.name << ", " << name;
        }
    }
}

// Text is drawn y up, flipped when the contents are flipped: it shows upright in an unflipped
// layer (the Core Animation engine's text) and in a flipped one (the main-thread engine's).
TEST_F(CompositorTest, TextLikeDrawingIsUprightWhereverTheGeometryIsFlipped) {
    for (const Orientation& o : kOrientations) {
        SCOPED_TRACE(::testing::Message() << "self " << o.selfFlipped << ", parent " << o.parentFlipped);
        auto parent = CALayer::make();
        parent->setFrame(CGRect(0, 0, 16, 16));
        parent->setGeometryFlipped(o.parentFlipped);
        auto text = std::make_shared<GlyphLayer>();
        text->setFrame(CGRect(0, 0, 16, 16));
        text->setGeometryFlipped(o.selfFlipped);
        parent->addSublayer(text);
        text->display();
        const CGImageRef image = draw(*parent, {16, 16});
        expectNear(at(image, 11, 3), kRed);   // the top bar, on top
        expectNear(at(image, 11, 12), kClear);
        expectNear(at(image, 8, 9), kRed);    // the middle bar
        expectNear(at(image, 8, 5), kClear);
        expectNear(at(image, 3, 13), kRed);   // the stem
    }
}

// The grey masks of the gradient renderers: a bitmap of the context's pixel size, flipped, then
// given the context's CTM, and clipped to over the clip's box. `masked` fills red through such a
// mask of a black-to-white ramp; otherwise the layer draws the same ramp as red's alpha.
class AlphaRampLayer : public CALayer {
public:
    CGPoint start, end;
    bool masked = true;
    void draw(CGContext& context) override {
        const auto both = CGGradientDrawingOptions::drawsBeforeStartLocation | CGGradientDrawingOptions::drawsAfterEndLocation;
        if (!masked) {
            const std::array<CGColorRef, 2> reds{rgb(1, 0, 0, 0), rgb(1, 0, 0, 1)};
            context.drawLinearGradient(*CGGradient::make(CGColorSpaceCreateDeviceRGB(), reds), start, end, both);
            return;
        }
        const CGColorSpaceRef gray = CGColorSpaceCreateDeviceGray();
        const CGContextRef mask = CGContext::make(context.width(), context.height(), 8, context.width(), gray, CGImageAlphaInfo::none);
        ASSERT_NE(mask, nullptr);
        mask->concatenate({1, 0, 0, -1, 0, CGFloat(context.height())});
        mask->concatenate(context.ctm());
        const CGFloat black[] = {0, 1}, white[] = {1, 1};
        const std::array<CGColorRef, 2> levels{CGColorCreate(gray, black), CGColorCreate(gray, white)};
        mask->drawLinearGradient(*CGGradient::make(gray, levels), start, end, both);
        context.clip(context.boundingBoxOfClipPath(), *mask->makeImage());
        context.setFillColor(rgb(1, 0, 0));
        context.fill(bounds());
    }
};

TEST_F(CompositorTest, GreyMasksLineUpAlongXAndY) {
    struct Case {
        CGPoint start, end;
        std::size_t clearX, clearY, opaqueX, opaqueY; // pixels at scale 2
    };
    const Case cases[] = {
        {{0, 8}, {16, 8}, 1, 16, 30, 16}, // transparent on the left, opaque on the right
        {{8, 0}, {8, 16}, 16, 1, 16, 30}, // transparent at the top (minY), opaque at the bottom
        {{8, 16}, {8, 0}, 16, 30, 16, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.start.x << ", " << k.start.y);
        CGImageRef images[2];
        for (const bool masked : {true, false}) {
            auto layer = std::make_shared<AlphaRampLayer>();
            layer->start = k.start;
            layer->end = k.end;
            layer->masked = masked;
            layer->setFrame(CGRect(0, 0, 16, 16));
            layer->setContentsScale(2);
            layer->display();
            images[masked] = draw(*layer, {16, 16}, 2);
        }
        const CGImageRef& image = images[true];
        EXPECT_LT(at(image, k.clearX, k.clearY)[3], 20);
        EXPECT_GT(at(image, k.opaqueX, k.opaqueY)[3], 235);
        EXPECT_NEAR(at(image, 16, 16)[3], 128, 10);
        for (std::size_t y = 0; y < 32; y += 3) {
            for (std::size_t x = 0; x < 32; x += 3) expectNear(at(image, x, y), at(images[false], x, y), 3);
        }
    }
}

CGPathRef twoLines() {
    CGMutablePath path;
    path.move({2, 4});
    path.addLine({30, 4});
    path.move({2, 12});
    path.addLine({30, 12});
    return path.copy();
}

std::shared_ptr<CAShapeLayer> stroked(CGPathRef path) {
    auto layer = shape(std::move(path), nullptr);
    layer->setFrame(CGRect(0, 0, 32, 16));
    layer->setStrokeColor(rgb(1, 1, 1));
    layer->setLineWidth(2);
    return layer;
}

std::vector<int> coverage(const CALayer& layer, std::size_t row) {
    const CGImageRef image = draw(layer, {32, 16});
    std::vector<int> alpha;
    for (std::size_t x = 0; x < 32; ++x) alpha.push_back(at(image, x, row)[3]);
    return alpha;
}

// Trim by the whole length over both subpaths, then dash from the untrimmed start.
TEST_F(CompositorTest, ShapeStrokeTrimAndDash) {
    auto trimmed = stroked(twoLines());
    trimmed->setStrokeStart(0.25); // total 56: from 14 (x = 16 on the first line)
    trimmed->setStrokeEnd(0.75);   // to 42 (x = 16 on the second line)
    std::vector<int> first = coverage(*trimmed, 4), second = coverage(*trimmed, 12);
    EXPECT_EQ(first[14], 0);
    EXPECT_EQ(first[17], 255);
    EXPECT_EQ(second[14], 255);
    EXPECT_EQ(second[17], 0);

    trimmed->setLineDashPattern({4, 4});
    trimmed->setLineDashPhase(0);
    first = coverage(*trimmed, 4);
    // Dashes on from x = 2: [2, 6), [10, 14), [18, 22)...; trimmed from 16.
    EXPECT_EQ(first[16], 0);
    EXPECT_EQ(first[19], 255);
    EXPECT_EQ(first[23], 0);

    struct Case {
        CGFloat start, end, width;
        bool draws;
    };
    const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    const Case cases[] = {
        {0, 1, 2, true}, {-1, 2, 2, true}, {0.5, 0.5, 2, false}, {0.8, 0.2, 2, false},
        {nan, 1, 2, false}, {0, nan, 2, false}, {0, 1, 0, false},
    };
    for (const Case& k : cases) {
        auto layer = stroked(twoLines());
        layer->setStrokeStart(k.start);
        layer->setStrokeEnd(k.end);
        layer->setLineWidth(k.width);
        SCOPED_TRACE(::testing::Message() << k.start << " " << k.end << " " << k.width);
        EXPECT_EQ(coverage(*layer, 4)[4], k.draws ? 255 : 0);
    }
}

TEST_F(CompositorTest, ShapeFillRuleAndStroke) {
    CGMutablePath path;
    path.addRect(CGRect(4, 4, 24, 24));
    path.addRect(CGRect(10, 10, 12, 12));
    auto layer = shape(path.copy(), rgb(0, 0, 1));
    layer->setFrame(CGRect(0, 0, 32, 32));
    layer->setFillRule(std::string(kCAFillRuleEvenOdd));
    layer->setStrokeColor(rgb(1, 0, 0));
    layer->setLineWidth(2);
    layer->setLineJoin(std::string(kCALineJoinRound));
    layer->setLineDashPattern({6, 2});
    const CGImageRef image = draw(*layer);
    expectNear(at(image, 7, 16), kBlue);
    expectNear(at(image, 16, 16), kClear);
    expectNear(at(image, 6, 3), kRed);
    EXPECT_TRUE(test::matchesGolden(*image, "tests/platform/compositor/golden/shape.png"));
}

TEST_F(CompositorTest, GradientLayers) {
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, 32, 32));
    auto axial = CAGradientLayer::make();
    axial->setFrame(CGRect(0, 0, 32, 16));
    axial->setColors({rgb(1, 0, 0), rgb(0, 0, 1)});
    axial->setStartPoint({0.25, 0.5});
    axial->setEndPoint({0.75, 0.5});
    root->addSublayer(axial);
    auto radial = CAGradientLayer::make();
    radial->setFrame(CGRect(0, 16, 32, 16));
    radial->setType(std::string(kCAGradientLayerRadial));
    radial->setColors({rgb(1, 1, 1), rgb(0, 1, 0), rgb(0, 0, 0)});
    radial->setLocations(std::vector<CGFloat>{0, 0.25, 1});
    radial->setStartPoint({0.5, 0.5});
    radial->setEndPoint({1, 1}); // half-axes 16 × 8
    root->addSublayer(radial);
    const CGImageRef image = draw(*root);
    expectNear(at(image, 2, 8), kRed); // extended before the start
    expectNear(at(image, 30, 8), kBlue);
    expectNear(at(image, 16, 8), {121, 0, 134, 255}, 4);
    expectNear(at(image, 20, 24), {0, 255, 0, 255}, 20); // near a quarter of the x half-axis
    expectNear(at(image, 16, 31), {0, 0, 0, 255}, 40);   // the y half-axis reaches the edge
    EXPECT_TRUE(test::matchesGolden(*image, "tests/platform/compositor/golden/gradient.png"));

    // Locations of the wrong count spread the stops evenly.
    axial->setLocations(std::vector<CGFloat>{0.9});
    expectNear(at(draw(*root), 16, 8), {121, 0, 134, 255}, 4);
}

// ±10,000,000-point geometry: cut in doubles before Cairo, buffers bounded by the screen.
TEST_F(CompositorTest, HugeGeometry) {
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, 32, 32));
    auto masked = solid(CGRect(0, 0, 32, 32), rgb(0, 1, 0));
    CGMutablePath inverted;
    inverted.addRect(CGRect(-1e7, -1e7, 2e7, 2e7));
    inverted.addRect(CGRect(8, 8, 16, 16));
    auto mask = shape(inverted.copy(), rgb(0, 1, 0));
    mask->setFillRule(std::string(kCAFillRuleEvenOdd));
    mask->setOpacity(0.999f);
    masked->setMask(mask);
    root->addSublayer(masked);
    auto wide = CAGradientLayer::make();
    wide->setFrame(CGRect(-10000, 28, 20032, 4));
    wide->setColors({rgb(1, 0, 0), rgb(0, 0, 1)});
    wide->setStartPoint({0, 0.5});
    wide->setEndPoint({1, 0.5});
    wide->setOpacity(0.5);
    wide->setShadowOpacity(1);
    root->addSublayer(wide);
    auto far = solid(CGRect(-9e6, -9e6, 1.8e7, 1.8e7), rgb(0, 0, 1));
    far->setOpacity(0.5);
    far->setPosition({1e7, 1e7}); // its top-left corner lands at (1e6, 1e6): off screen
    root->addSublayer(far);
    const CGImageRef image = draw(*root);
    expectNear(at(image, 2, 2), kGreen);
    expectNear(at(image, 16, 16), kClear);
    const RGBA middle = at(image, 16, 30);
    EXPECT_NEAR(middle[0], 64, 3);
    EXPECT_NEAR(middle[2], 64, 3);
}

// A padded gradient under a small shape mask, inside a blended superlayer, is drawn through
// bitmaps about as small as the mask: what the frame's groups leave in the pool tells their size.
TEST_F(CompositorTest, GroupsUnderAMaskAreAsSmallAsTheMask) {
    auto gradient = CAGradientLayer::make();
    gradient->setFrame(CGRect(-10000, -10000, 20512, 20512));
    gradient->setColors({rgb(1, 0, 0), rgb(0, 0, 1)});
    gradient->setMask(shape(CGPath::make(CGRect(10100, 10100, 16, 16)), rgb(0, 1, 0)));
    auto blended = CALayer::make();
    blended->setFrame(CGRect(0, 0, 512, 512));
    blended->setCompositingFilter("multiplyBlendMode");
    blended->addSublayer(gradient);
    auto screen = Screen::make({512, 512});
    const auto pool = CGBitmapPool::make();
    screen->context().setBitmapPool(pool);
    screen->render(*blended, 0);
    EXPECT_EQ(pool->keptBlocks(), 3u); // the blended group, the masked group and its mask
    EXPECT_LE(pool->keptBytes(), 3 * 4096u) << "a bitmap larger than 32 x 32 pixels";
    const CGImageRef image = screen->image();
    EXPECT_EQ(at(image, 108, 108)[3], 255);
    expectNear(at(image, 90, 90), kClear, 0);
}

// A layer rendered into any context with its model values, in its own coordinates: the
// inverted matte draws black, then the matte with destination-out.
TEST_F(CompositorTest, RenderInContext) {
    auto matte = shape(CGPath::make(CGRect(0, 0, 8, 16)), rgb(1, 1, 1));
    matte->setBounds(CGRect(0, 0, 16, 16));
    matte->setPosition({500, 500}); // not applied
    auto animation = CABasicAnimation::make("opacity");
    animation->fromValue = 0.0;
    animation->toValue = 0.0;
    animation->duration = 1e9;
    matte->add(animation, "fade"); // model values: not applied either
    CGContextRef context = CGContext::makeRGBA(16, 16);
    context->concatenate({1, 0, 0, -1, 0, 16});
    context->setFillColor(rgb(0, 0, 0));
    context->fill(CGRect(0, 0, 16, 16));
    context->setBlendMode(CGBlendMode::destinationOut);
    render(*matte, *context);
    const CGImageRef image = context->makeImage();
    expectNear(at(image, 4, 8), kClear);
    expectNear(at(image, 12, 8), {0, 0, 0, 255});
}

TEST_F(CompositorTest, PresentationValuesAtTheMediaTime) {
    auto layer = solid(CGRect(0, 0, 8, 8), rgb(1, 0, 0));
    auto move = CABasicAnimation::make("position");
    move->fromValue = CGPoint{4, 4};
    move->toValue = CGPoint{28, 4};
    move->beginTime = 10;
    move->duration = 2;
    layer->add(move, "move");
    auto screen = Screen::make({32, 8});
    screen->render(*layer, 11); // half way: centred at x = 16
    const CGImageRef image = screen->image();
    expectNear(at(image, 16, 4), kRed);
    expectNear(at(image, 4, 4), kClear);
}

TEST_F(CompositorTest, DeepTreesStopAtTheDepthLimit) {
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, 8, 8));
    CALayer* parent = root.get();
    for (std::size_t i = 0; i < kCompositorMaxDepth + 8; ++i) {
        auto child = solid(CGRect(0, 0, 8, 8), i == kCompositorMaxDepth + 7 ? rgb(1, 0, 0) : nullptr);
        child->setOpacity(0.99f);
        parent->addSublayer(child);
        parent = child.get();
    }
    expectNear(at(draw(*root, {8, 8}), 4, 4), kClear);
}

// Collects the compositor's warnings while it lives, then puts the last handler back.
class CompositorWarnings {
public:
    CompositorWarnings()
        : previous_(setCompositorWarningHandler([this](const std::string& message) { messages.push_back(message); })) {}
    ~CompositorWarnings() { setCompositorWarningHandler(previous_); }
    CompositorWarnings(const CompositorWarnings&) = delete;
    CompositorWarnings& operator=(const CompositorWarnings&) = delete;

    std::vector<std::string> messages;

private:
    CompositorWarningHandler previous_;
};

// A chain of `levels` layers below the root, each with a red background.
std::shared_ptr<CALayer> chain(std::size_t levels) {
    auto root = CALayer::make();
    root->setFrame(CGRect(0, 0, 8, 8));
    CALayer* parent = root.get();
    for (std::size_t i = 0; i < levels; ++i) {
        auto child = solid(CGRect(0, 0, 8, 8), rgb(1, 0, 0));
        parent->addSublayer(child);
        parent = child.get();
    }
    return root;
}

// Two branches past the limit still give one warning per render, naming the limit.
TEST_F(CompositorTest, LayersPastTheDepthLimitWarnOncePerRender) {
    const CompositorWarnings warnings;
    auto root = chain(kCompositorMaxDepth + 4);
    root->addSublayer(chain(kCompositorMaxDepth + 2));
    auto screen = Screen::make({8, 8});
    screen->render(*root, 0);
    screen->render(*root, 0);
    ASSERT_EQ(warnings.messages.size(), 2u);
    EXPECT_NE(warnings.messages[0].find("kCompositorMaxDepth (128)"), std::string::npos) << warnings.messages[0];
    EXPECT_EQ(warnings.messages[1], warnings.messages[0]);
}

TEST_F(CompositorTest, TreesWithinTheDepthLimitDoNotWarn) {
    const CompositorWarnings warnings;
    draw(*chain(kCompositorMaxDepth), {8, 8});
    EXPECT_TRUE(warnings.messages.empty());
}

// A shadow wider than a bitmap can be is left out with a warning; the layer itself is drawn.
TEST_F(CompositorTest, AShadowWhoseBitmapCannotBeMadeIsLeftOut) {
    const CompositorWarnings warnings;
    auto layer = solid(CGRect(0, 0, 32000, 2), rgb(1, 0, 0));
    layer->setShadowOpacity(1);
    layer->setShadowRadius(1000); // the blur reaches its limit on each side, past the widest bitmap
    const CGImageRef image = draw(*layer, {32000, 2});
    expectNear(at(image, 16000, 1), kRed);
    ASSERT_EQ(warnings.messages.size(), 1u);
    EXPECT_NE(warnings.messages[0].find("shadow is not drawn"), std::string::npos) << warnings.messages[0];
}

// Two compositors in parallel give the pixels of one.
TEST_F(CompositorTest, ParallelCompositorsAgree) {
    auto build = [] {
        auto root = solid(CGRect(0, 0, 64, 64), rgb(0.2, 0.3, 0.4));
        for (int i = 0; i < 12; ++i) {
            auto layer = shape(CGPath::makeEllipse(CGRect(0, 0, 20, 14)), rgb(i / 12.0, 0.5, 1 - i / 12.0, 0.8));
            layer->setFrame(CGRect(4 * i, 3 * i, 20, 14));
            layer->setStrokeColor(rgb(1, 1, 1));
            layer->setLineDashPattern({3, 2});
            layer->setShadowOpacity(i % 3 == 0 ? 0.5f : 0);
            if (i % 4 == 1) layer->setCompositingFilter("differenceBlendMode");
            root->addSublayer(layer);
        }
        return root;
    };
    const auto a = build(), b = build();
    const CGImageRef alone = draw(*a, {64, 64});
    CGImageRef first, second;
    std::thread t1([&] { first = draw(*a, {64, 64}); });
    std::thread t2([&] { second = draw(*b, {64, 64}); });
    t1.join();
    t2.join();
    EXPECT_EQ(test::compareImages(*first, *alone, 0).mismatches, 0u);
    EXPECT_EQ(test::compareImages(*second, *alone, 0).mismatches, 0u);
}

} // namespace
} // namespace tavelo
