/*
 * Checks gradient layers from their padded geometry and the reading of colour and alpha stops up
 * to rendered images. A TestGradient supplies the data, and an Arrangement places a colour layer,
 * with an alpha layer as its mask if wanted, in a host, lays it out and adds the animations.
 * Results are read from the presentation at the media start or from a rendered frame. Layout has
 * to come before the animations, because gradient points become fractions of the layer's size.
 */
#include "tavelo/coreanimation/layers/GradientRenderLayer.hpp"

#include "AnimationFixtures.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "support/ImageCompare.hpp"
#include "support/LogCapture.hpp"
#include "tavelo/coreanimation/layers/BaseAnimationLayer.hpp"
#include "tavelo/dynamic/GradientValueProvider.hpp"
#include "support/TestNames.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tavelo::test {
namespace {

// Playback begins at this media time, so frame 15 at 30 frames per second is shown at 100.5.
constexpr double kMediaStart = 100;
constexpr double kFramerate = 30;

using V1 = TaveloVector1D;
using V3 = TaveloVector3D;

// A keyframe with none of the optional arguments set. Between two of these values change evenly,
// which the animated golden relies on for its halfway state.
template <typename T>
Keyframe<T> key(T value, CGFloat time) {
    return Keyframe<T>(std::move(value), time, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

template <typename T>
KeyframeGroupPtr<T> constant(T value) {
    return std::make_shared<const KeyframeGroup<T>>(std::move(value));
}

template <typename T>
KeyframeGroupPtr<T> animated(std::vector<Keyframe<T>> keyframes) {
    return std::make_shared<const KeyframeGroup<T>>(std::move(keyframes));
}

// A gradient as the shape items give it.
struct TestGradient final : GradientShapeItem {
    // The overrides return these fields as they are, so a test shapes its gradient by assigning to
    // them before handing it over. Opacity is in percent: 50 shows as 0.5.
    KeyframeGroupPtr<V1> opacity = constant(V1(100));
    KeyframeGroupPtr<V3> start = constant(V3(0, 0, 0));
    KeyframeGroupPtr<V3> end = constant(V3(40, 0, 0));
    GradientType type = GradientType::linear;
    // Splits `colors`: the first four times `count` numbers are colour stops, what follows is read
    // as alpha stops. The two fields have to be changed together.
    std::int64_t count = 2;
    // Location, red, green and blue for each stop: red at 0, then blue at 1. Alpha stops would
    // follow as pairs of location and alpha.
    KeyframeGroupPtr<std::vector<double>> colors = constant(std::vector<double>{0, 1, 0, 0, 1, 0, 0, 1});

    KeyframeGroupPtr<V1> opacityKeyframes() const override { return opacity; }
    KeyframeGroupPtr<V3> gradientStartPoint() const override { return start; }
    KeyframeGroupPtr<V3> gradientEndPoint() const override { return end; }
    GradientType gradientKind() const override { return type; }
    std::int64_t gradientColorCount() const override { return count; }
    KeyframeGroupPtr<std::vector<double>> gradientColors() const override { return colors; }
};

// Sets the clock as well as making the context. Called before the animations are added, it lets
// the tests count frames from kMediaStart.
LayerAnimationContext playing(double endFrame = 30) {
    MediaClock::set(kMediaStart);
    return makeContext(makeAnimation(0, endFrame, kFramerate));
}

TEST(GradientRenderLayer, ReachesThePaddingBeyondItsReferenceBounds) {
    auto host = BaseAnimationLayer::make();
    host->setFrame(CGRect(0, 0, 100, 50));
    auto layer = GradientRenderLayer::make();
    host->addSublayer(layer);
    layer->layoutInSuperlayer(host->bounds());
    // 10000 of padding on each side: 100 + 2 × 10000 wide and 50 + 2 × 10000 high.
    EXPECT_EQ(layer->bounds(), CGRect(0, 0, 20100, 20050));
    EXPECT_EQ(layer->anchorPoint(), (CGPoint{0, 0}));
    // Shifts the padded layer back by its padding, so that the reference bounds inside it still
    // coincide with the host.
    EXPECT_EQ(layer->transform(), CATransform3DMakeTranslation(-10000, -10000, 0));
    // Points are given in the reference bounds and divided by the padded size: (50 + 10000) /
    // 20100 = 0.5. The host's origin is therefore close to the middle, not at 0.
    EXPECT_EQ(layer->unitPoint({50, 25}), (CGPoint{0.5, 0.5}));
    EXPECT_EQ(layer->unitPoint({0, 0}), (CGPoint{10000.0 / 20100, 10000.0 / 20050}));
}

TEST(GradientRenderLayer, PassesItsReferenceBoundsToAGradientMaskOnly) {
    auto layer = GradientRenderLayer::make();
    auto alpha = GradientRenderLayer::make();
    layer->setMask(alpha);
    layer->layoutInSuperlayer(CGRect(0, 0, 10, 10));
    EXPECT_EQ(alpha->gradientReferenceBounds(), CGRect(0, 0, 10, 10));
    EXPECT_EQ(alpha->bounds(), layer->bounds());
    EXPECT_EQ(alpha->transform(), CATransform3DIdentity) << "the colour layer's space is padded already";
    // The same bounds again: nothing changes on the layer, the mask still hears of them.
    layer->setTransform(CATransform3DIdentity);
    // Takes the mask out of step with its layer, just as the line above did with the layer's
    // transform. After the repeated call the first is put right and the second is left alone.
    alpha->layoutInSuperlayer(CGRect::zero());
    layer->layoutInSuperlayer(CGRect(0, 0, 10, 10));
    EXPECT_EQ(layer->transform(), CATransform3DIdentity);
    EXPECT_EQ(alpha->gradientReferenceBounds(), CGRect(0, 0, 10, 10));

    auto plain = CALayer::make();
    layer->setMask(plain);
    layer->layoutInSuperlayer(CGRect(0, 0, 20, 20));
    // A mask of another layer class gets no bounds from the gradient layer; its size is up to
    // whoever sets it.
    EXPECT_EQ(plain->bounds(), CGRect::zero());
}

TEST(GradientRenderLayer, UnitPointsNeedASize) {
    tavelo::testing::LogCapture log;
    // A new layer has no size to divide by, so the answer is the zero point together with one
    // logged assertion.
    EXPECT_EQ(GradientRenderLayer::make()->unitPoint({5, 5}), (CGPoint{0, 0}));
    ASSERT_EQ(log.failures.size(), 1u);
    EXPECT_EQ(log.failures[0], "Size must be non-zero before an animation can be played");
}

struct StopsCase {
    // Becomes the last part of the test name, where GoogleTest takes only letters, digits and
    // underscores, and no name twice.
    const char* name;
    std::int64_t count;
    std::vector<double> values;
    std::vector<std::vector<CGFloat>> colors; // components of each stop
    // Runs parallel to `colors`, as `alphaLocations` does to `alphas`: the test reads both with
    // one index.
    std::vector<CGFloat> locations;
    std::vector<std::vector<CGFloat>> alphas;
    std::vector<CGFloat> alphaLocations;
};

// GoogleTest uses this to show a parameter; without it the raw bytes of the struct would be
// printed.
void PrintTo(const StopsCase& c, std::ostream* out) { *out << c.name; }

class GradientColorStops : public ::testing::TestWithParam<StopsCase> {};

TEST_P(GradientColorStops, ReadOnlyWholeStopsThatAreThere) {
    const StopsCase& c = GetParam();
    TestGradient gradient;
    gradient.count = c.count;
    const auto rgb = colorStops(gradient, c.values, GradientContentType::rgb);
    const auto alpha = colorStops(gradient, c.values, GradientContentType::alpha);
    // An ASSERT, not an EXPECT: with differing sizes the loop would index past the end of the
    // expected lists.
    ASSERT_EQ(rgb.size(), c.colors.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        EXPECT_EQ(rgb[i].color->components(), c.colors[i]);
        EXPECT_EQ(rgb[i].location, c.locations[i]);
    }
    ASSERT_EQ(alpha.size(), c.alphas.size());
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        EXPECT_EQ(alpha[i].color->components(), c.alphas[i]);
        EXPECT_EQ(alpha[i].location, c.alphaLocations[i]);
    }
}

// With a count of 2, "alphas" has eight colour numbers and then the pairs (0, 1) and (1, 0.5),
// which become black stops with those alphas. If the list is too short for its count, no stop is
// read at all: a count of 3 needs twelve numbers, so even the two whole stops among eight are
// dropped. A lone last alpha number is ignored, while the pairs before it count. Four times the
// huge count does not fit in 64 bits, so the bound cannot rest on that product.
INSTANTIATE_TEST_SUITE_P(
    Data, GradientColorStops,
    ::testing::Values(
        StopsCase{"colours", 2, {0, 1, 0, 0, 1, 0, 0, 1}, {{1, 0, 0, 1}, {0, 0, 1, 1}}, {0, 1}, {}, {}},
        StopsCase{"alphas", 2, {0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0.5}, {{1, 0, 0, 1}, {0, 0, 1, 1}}, {0, 1},
                  {{0, 0, 0, 1}, {0, 0, 0, 0.5}}, {0, 1}},
        StopsCase{"noColours", 0, {0, 0.25}, {}, {}, {{0, 0, 0, 0.25}}, {0}},
        // Faults of the data: nothing beyond the list is read.
        StopsCase{"shorterThanTheCount", 3, {0, 1, 0, 0, 1, 0, 0, 1}, {}, {}, {}, {}},
        StopsCase{"notWholeStops", 2, {0, 1, 0, 0, 1, 0}, {}, {}, {}, {}},
        StopsCase{"alphaWithoutItsValue", 1, {0, 1, 1, 1, 0, 0.5, 1}, {{1, 1, 1, 1}}, {0}, {{0, 0, 0, 0.5}}, {0}},
        StopsCase{"negativeCount", -1, {0, 1, 0, 0}, {}, {}, {}, {}},
        StopsCase{"hugeCount", std::numeric_limits<std::int64_t>::max(), {0, 1, 0, 0}, {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradientRenderLayer, AlphaBelow0999NeedsAMask) {
    TestGradient gradient;
    gradient.count = 1;
    // The second alpha lies exactly on the limit and still counts as opaque.
    gradient.colors = animated<std::vector<double>>({key(std::vector<double>{0, 1, 1, 1, 0, 1, 1, 0.999}, 0)});
    EXPECT_FALSE(hasAlphaComponent(gradient));
    // The first keyframe is opaque and only the second goes down to 0.5, so looking at the first
    // alone would give the wrong answer.
    gradient.colors = animated<std::vector<double>>({key(std::vector<double>{0, 1, 1, 1, 0, 1}, 0),
                                                     key(std::vector<double>{0, 1, 1, 1, 0, 0.5}, 10)});
    EXPECT_TRUE(hasAlphaComponent(gradient));
    // One colour stop uses up all four numbers; with no alpha stops there is nothing to mask.
    gradient.colors = animated<std::vector<double>>({key(std::vector<double>{0, 1, 1, 1}, 0)});
    EXPECT_FALSE(hasAlphaComponent(gradient));
}

// A gradient layer laid out in a 40 × 40 host, its animations added for a playback of frames 0...30.
struct Arrangement {
    std::shared_ptr<BaseAnimationLayer> host = BaseAnimationLayer::make();
    std::shared_ptr<GradientRenderLayer> colors = GradientRenderLayer::make();
    // Stays null unless the constructor is asked for an alpha layer.
    std::shared_ptr<GradientRenderLayer> alpha;

    explicit Arrangement(const GradientShapeItem& gradient, bool withAlpha = false,
                         const std::function<void(ValueProviderStore&)>& register_ = nullptr) {
        host->setBounds(CGRect(0, 0, 40, 40));
        // The position is that of the centre, so the host covers 0 to 40 both ways, the same area
        // as the screen in frame().
        host->setPosition(CGPoint{20, 20});
        host->addSublayer(colors);
        if (withAlpha) {
            alpha = GradientRenderLayer::make();
            // The mask has to be in place before the layout below, since it gets its bounds from
            // the colour layer during that pass.
            colors->setMask(alpha);
        }
        host->layoutIfNeeded();
        const auto context = playing();
        // Providers go into the context's store first, so that the calls below find them when they
        // build the animations.
        if (register_) register_(*context.valueProviderStore);
        colors->addGradientAnimations(gradient, GradientContentType::rgb, context);
        if (alpha) alpha->addGradientAnimations(gradient, GradientContentType::alpha, context);
    }

    CGImageRef frame(double frame) const {
        auto screen = Screen::make(CGSize{40, 40}, 1);
        // Renders any frame straight from its media time; nothing has to be played up to it, and
        // each call draws on a new screen.
        screen->render(*host, kMediaStart + frame / kFramerate);
        return screen->image();
    }
};

TEST(GradientRenderLayer, RadialPointsSpanACircleAroundTheStart) {
    TestGradient gradient;
    gradient.type = GradientType::radial;
    gradient.start = constant(V3(10, 10, 0));
    gradient.end = constant(V3(13, 14, 0));
    Arrangement arrangement(gradient);
    const auto& layer = *arrangement.colors;
    EXPECT_EQ(layer.type(), kCAGradientLayerRadial);
    const auto shown = layer.presentation(kMediaStart);
    EXPECT_EQ(*shown->value("startPoint").get<CGPoint>(), layer.unitPoint({10, 10}));
    // The end point is 3 across and 4 down from the start, so the radius is 5. The layer's end
    // point is the corner (10 + 5, 10 + 5), which keeps the shape a circle and not an ellipse.
    EXPECT_EQ(*shown->value("endPoint").get<CGPoint>(), layer.unitPoint({15, 15}));
}

TEST(GradientRenderLayer, TypeNoneLeavesTypeAndPoints) {
    TestGradient gradient;
    gradient.type = GradientType::none;
    Arrangement arrangement(gradient);
    EXPECT_EQ(arrangement.colors->type(), kCAGradientLayerAxial);
    // The default start point of a gradient layer, untouched by the gradient's own (0, 0). The
    // colours are still set.
    EXPECT_EQ(arrangement.colors->startPoint(), (CGPoint{0.5, 0}));
    EXPECT_EQ(arrangement.colors->colors().size(), 2u);
}

// The alpha layer masks the colour layer: the gradient's opacity applies once, on the colours.
TEST(GradientRenderLayer, OpacityAppliesOnceWithAnAlphaMask) {
    TestGradient gradient;
    gradient.opacity = constant(V1(50));
    // With a count of 2, eight colour numbers come first; the other six are alpha stops at 0, 0.5
    // and 1, all opaque. Three alpha stops against two colours show which list the mask's size
    // follows.
    gradient.colors = constant(std::vector<double>{0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0.5, 1, 1, 1});
    Arrangement arrangement(gradient, true);
    EXPECT_EQ(arrangement.alpha->colors().size(), 3u) << "as many as the alpha stops";
    EXPECT_EQ(arrangement.alpha->animation("opacity"), nullptr);
    EXPECT_EQ(arrangement.alpha->opacity(), 1.0f);
    const CGImageRef image = arrangement.frame(0);
    // About 128. Were the opacity applied on the mask too, it would be 0.25 and the pixel about
    // 64.
    EXPECT_NEAR(image->pixel(20, 20)[3], 255 * 0.5, 2) << "50% opacity, alpha stops all 1";
}

// A provider registered for "Colors" replaces both the colours and their locations.
TEST(GradientRenderLayer, AColorsProviderReplacesColoursAndLocations) {
    TestGradient gradient;
    // The gradient itself has two stops at 0 and 1, the provider three with one at 0.25, so a mix
    // of the two sources would show in the counts or the locations.
    Arrangement arrangement(gradient, false, [](ValueProviderStore& store) {
        store.setValueProvider(std::make_shared<GradientValueProvider>(
                                   std::vector<TaveloColor>{TaveloColor(0, 1, 0, 1), TaveloColor(1, 1, 0, 1),
                                                            TaveloColor(0, 1, 1, 1)},
                                   std::vector<double>{0, 0.25, 1}),
                               AnimationKeypath("Colors"));
    });
    const auto shown = arrangement.colors->presentation(kMediaStart);
    // The presentation holds the colours boxed; the optional is empty if the value is of another
    // type, hence the ASSERT before it is used.
    const auto colors = LayerValue<std::vector<CGColorRef>>::unbox(shown->value("colors"));
    ASSERT_TRUE(colors);
    ASSERT_EQ(colors->size(), 3u);
    EXPECT_EQ((*colors)[1]->components(), (std::vector<CGFloat>{1, 1, 0, 1}));
    EXPECT_EQ(LayerValue<std::vector<CGFloat>>::unbox(shown->value("locations")), (std::vector<CGFloat>{0, 0.25, 1}));
}

struct GoldenCase {
    // Also the name of the expected image in the goldens folder, so renaming a case means renaming
    // its file.
    const char* name;
    // Changes a fresh default gradient, so a case states only what differs from red to blue across
    // 40 points.
    std::function<void(TestGradient&)> make;
    bool withAlpha;
    double frame;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class GradientGoldens : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GradientGoldens, MatchTheHandCheckedImage) {
    const GoldenCase& c = GetParam();
    TestGradient gradient;
    c.make(gradient);
    Arrangement arrangement(gradient, c.withAlpha);
    EXPECT_TRUE(
        matchesGolden(*arrangement.frame(c.frame), std::string("tests/tavelo/coreanimation/goldens/") + c.name + ".png"));
}

// Red to blue, three stops with green in the middle, and variations.
const std::vector<double> kThreeStops{0, 1, 0, 0, 0.5, 0, 1, 0, 1, 0, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    Gradients, GradientGoldens,
    ::testing::Values(
        // Left to right, red, green, blue.
        GoldenCase{"gradient-linear", [](TestGradient& g) {
                       g.count = 3;
                       g.colors = constant(kThreeStops);
                       g.start = constant(V3(0, 20, 0));
                       g.end = constant(V3(40, 20, 0));
                   }, false, 0},
        // Around (10, 10) out to a radius of 25, the highlight stop green.
        GoldenCase{"gradient-radial", [](TestGradient& g) {
                       g.type = GradientType::radial;
                       g.count = 3;
                       g.colors = constant(kThreeStops);
                       g.start = constant(V3(10, 10, 0));
                       // 15 across and 20 down from the start give the radius of 25.
                       g.end = constant(V3(25, 30, 0));
                   }, false, 0},
        // Colours from red-blue to yellow-black and the axis from horizontal to vertical: at
        // frame 15, halfway in both.
        GoldenCase{"gradient-animated-15", [](TestGradient& g) {
                       // Halfway, the first stop is (1, 0.5, 0) and the second (0, 0, 0.5).
                       g.colors = animated<std::vector<double>>({key(std::vector<double>{0, 1, 0, 0, 1, 0, 0, 1}, 0),
                                                                 key(std::vector<double>{0, 1, 1, 0, 1, 0, 0, 0}, 30)});
                       g.start = constant(V3(0, 0, 0));
                       // At frame 15 the end point is (20, 20), so the axis runs along the
                       // diagonal.
                       g.end = animated<V3>({key(V3(40, 0, 0), 0), key(V3(0, 40, 0), 30)});
                   }, false, 15},
        // Opaque blue, its alpha falling from 1 on the left to 0 on the right.
        GoldenCase{"gradient-alpha-x", [](TestGradient& g) {
                       g.count = 1;
                       // One colour stop, then the alpha pairs (0, 1) and (1, 0). The fade exists
                       // only in the mask, so the case has to ask for the alpha layer.
                       g.colors = constant(std::vector<double>{0, 0, 0, 1, 0, 1, 1, 0});
                       g.start = constant(V3(0, 20, 0));
                       g.end = constant(V3(40, 20, 0));
                   }, true, 0},
        // The same from the top (opaque) to the bottom (clear): a flipped mask shows here.
        GoldenCase{"gradient-alpha-y", [](TestGradient& g) {
                       g.count = 1;
                       g.colors = constant(std::vector<double>{0, 0, 0, 1, 0, 1, 1, 0});
                       g.start = constant(V3(20, 0, 0));
                       g.end = constant(V3(20, 40, 0));
                   }, true, 0}),
    GoldenTestName());

} // namespace
} // namespace tavelo::test
