/*
 * Checks the animations a layer receives for a document's transform, first by their keys and
 * values and then by where the layer really puts points over time. A transform is described by a
 * TestTransform whose parts a test replaces, applied to a layer of known size, and read back. A
 * plain transform becomes separate animations for its parts, while skew or a negative x scale
 * leads to one combined transform. The presentation tests rebuild the expected matrix from the
 * core interpolator and makeTransform, so the two ways of evaluating a document have to agree. The
 * media clock must be set before the animations are added.
 */
#include "tavelo/coreanimation/layers/TransformAnimations.hpp"

#include "AnimationFixtures.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "support/LogCapture.hpp"
#include "tavelo/core/CATransform3DExtension.hpp"
#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/dynamic/PointValueProvider.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavelo {
namespace {

using V1 = TaveloVector1D;
using V3 = TaveloVector3D;
// A shared pointer to a constant group. Null stands for a part the document does not give, and
// copies of a TestTransform share their groups until one is replaced.
template <typename T>
using Group = KeyframeGroupPtr<T>;

// A transform with the parts a test gives; the rest constant at their neutral values.
struct TestTransform final : TransformModel {
    // In points of the layer's own coordinates, not as a fraction of its size.
    Group<V3> anchor = constant(V3(0, 0, 0));
    Group<V3> position = constant(V3(0, 0, 0));
    // Null by default, as the joined position is present. A test that wants split positions sets
    // the joined one to null and fills in both of these.
    Group<V1> positionX, positionY;
    // In percent: 100 is the natural size and a negative value mirrors.
    Group<V3> scale = constant(V3(100, 100, 100));
    Group<V1> rotationX = constant(V1(0)), rotationY = constant(V1(0)), rotationZ = constant(V1(0));
    // Null means no skew at all, which the tests tell apart from a skew of zero.
    Group<V1> skew, skewAxis;

    template <typename T>
    static Group<T> constant(T value) {
        return std::make_shared<const KeyframeGroup<T>>(value);
    }
    // Every keyframe gets the same easing tangents, which are far from linear, so that a span
    // played without its easing misses the expected values. The spatial tangents are offsets from
    // the keyframe's own point.
    template <typename T>
    static Group<T> animated(std::vector<std::pair<CGFloat, T>> values, std::optional<V3> spatialOut = {},
                             std::optional<V3> spatialIn = {}) {
        std::vector<Keyframe<T>> keyframes;
        for (const auto& [time, value] : values) {
            keyframes.emplace_back(value, time, false, TaveloVector2D(0.6, 0.9), TaveloVector2D(0.3, 0.1),
                                   keyframes.empty() ? std::nullopt : spatialIn, spatialOut);
        }
        return std::make_shared<const KeyframeGroup<T>>(std::move(keyframes));
    }

    Group<V3> transformAnchorPoint() const override { return anchor; }
    Group<V3> transformPosition() const override { return position; }
    Group<V1> transformPositionX() const override { return positionX; }
    Group<V1> transformPositionY() const override { return positionY; }
    Group<V3> transformScale() const override { return scale; }
    Group<V1> transformRotationX() const override { return rotationX; }
    Group<V1> transformRotationY() const override { return rotationY; }
    Group<V1> transformRotationZ() const override { return rotationZ; }
    Group<V1> transformSkew() const override { return skew; }
    Group<V1> transformSkewAxis() const override { return skewAxis; }
};

// Media time of frame 0, in seconds; frame f is presented at 100 + f / 30.
constexpr double kMediaStart = 100;

// Sets the clock first, so that animations added under this context begin at a known time. The two
// components make the keypath "Layer.Transform", which the issues and the value provider below
// refer to.
LayerAnimationContext layerContext() {
    MediaClock::set(kMediaStart);
    return test::makeContext(test::makeAnimation(0, 60, 30))
        .addingKeypathComponent("Layer")
        .addingKeypathComponent("Transform");
}

// Laid out as the base layers lay out their contents: anchor point (0, 0).
std::shared_ptr<CALayer> layerOfSize(CGFloat width, CGFloat height) {
    auto layer = CALayer::make();
    layer->setBounds({0, 0, width, height});
    layer->setAnchorPoint({0, 0});
    return layer;
}

// Sorted so that the checks do not depend on the order in which the animations were added.
std::vector<std::string> sortedKeys(const CALayer& layer) {
    auto keys = layer.animationKeys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The animations are wrapped in a group, and the one of interest is its first member. The result
// is null when the key is missing or holds something other than a group, so callers assert it
// before use.
std::shared_ptr<CAAnimation> member(const CALayer& layer, std::string_view key) {
    const auto wrapper = std::dynamic_pointer_cast<CAAnimationGroup>(layer.animation(key));
    return wrapper ? wrapper->animations.at(0) : nullptr;
}

TEST(TransformAnimationsTest, SubPropertiesOfAPlainTransform) {
    TestTransform transform;
    transform.position = TestTransform::animated<V3>({{0, V3(0, 0, 0)}, {30, V3(50, 20, 0)}});
    transform.anchor = TestTransform::constant(V3(50, 25, 0));
    const auto layer = layerOfSize(100, 100);
    addTransformAnimations(*layer, transform, layerContext());
    // The defaults (scale 1, rotations 0) need nothing; the anchor point has no default.
    EXPECT_EQ(sortedKeys(*layer), (std::vector<std::string>{"anchorPoint", "transform.translation"}));
    const auto anchor = std::dynamic_pointer_cast<CABasicAnimation>(member(*layer, "anchorPoint"));
    ASSERT_TRUE(anchor);
    // The layer wants a fraction of its bounds: 50 / 100 = 0.5 and 25 / 100 = 0.25.
    EXPECT_EQ(anchor->toValue, CAValue(CGPoint{0.5, 0.25}));
}

TEST(TransformAnimationsTest, AnchorPointOfAnEmptyLayer) {
    // Has to exist before the call, since it collects what is logged while it is alive.
    testing::LogCapture log;
    TestTransform transform;
    transform.anchor = TestTransform::constant(V3(50, 25, 0));
    const auto layer = layerOfSize(0, 100);
    addTransformAnimations(*layer, transform,
                           test::makeContext(test::makeAnimation(0, 60, 30)).addingKeypathComponent("L"));
    const auto anchor = std::dynamic_pointer_cast<CABasicAnimation>(member(*layer, "anchorPoint"));
    ASSERT_TRUE(anchor);
    // A width of zero would mean dividing by zero. Both coordinates fall back to 0, also the
    // vertical one, although the height of 100 would allow 25 / 100.
    EXPECT_EQ(anchor->toValue, CAValue(CGPoint{0, 0}));
    EXPECT_EQ(log.failures, std::vector<std::string>{"Size must be non-zero before an animation can be played"});
}

TEST(TransformAnimationsTest, SplitAndMissingPositions) {
    TestTransform split;
    // With the joined position gone, the split parts are used, each with an animation of its own,
    // so x and y can have unrelated keyframes.
    split.position = nullptr;
    split.positionX = TestTransform::animated<V1>({{0, V1(0)}, {30, V1(10)}});
    split.positionY = TestTransform::animated<V1>({{0, V1(5)}, {30, V1(10)}});
    const auto layer = layerOfSize(10, 10);
    addTransformAnimations(*layer, split, layerContext());
    EXPECT_EQ(sortedKeys(*layer),
              (std::vector<std::string>{"anchorPoint", "transform.translation.x", "transform.translation.y"}));

    // Neither form of position is given. In tracking mode that is one issue and the remaining
    // parts are still animated; in abort mode it throws.
    TestTransform none;
    none.position = nullptr;
    // The scale has two keyframes that differ, so the keys checked below show that work went on
    // after the issue.
    none.scale = TestTransform::animated<V3>({{0, V3(50, 50, 100)}, {30, V3(100, 100, 100)}});
    const auto context = layerContext();
    const auto other = layerOfSize(10, 10);
    addTransformAnimations(*other, none, context);
    ASSERT_EQ(context.compatibilityTracker->issues().size(), 1u);
    EXPECT_EQ(context.compatibilityTracker->issues()[0],
              (CompatibilityIssue{"`Transform` values must provide either `position` or `positionX` / `positionY` "
                                  "keyframes",
                                  "Layer.Transform"}));
    EXPECT_EQ(sortedKeys(*other), (std::vector<std::string>{"anchorPoint", "transform.scale.x", "transform.scale.y"}));

    const auto aborting = test::makeContext(test::makeAnimation(0, 60, 30), CompatibilityTracker::Mode::abort)
                              .addingKeypathComponent("L");
    EXPECT_THROW(addTransformAnimations(*layerOfSize(10, 10), none, aborting), CompatibilityTracker::Error);
}

TEST(TransformAnimationsTest, SkewAndMirroringUseTheWholeTransform) {
    TestTransform noSkew;
    noSkew.skew = TestTransform::constant(V1(0));
    noSkew.skewAxis = TestTransform::constant(V1(45));
    noSkew.position = TestTransform::animated<V3>({{0, V3(0, 0, 0)}, {30, V3(50, 20, 0)}});
    // A constant skew of zero changes nothing whatever its axis is, so the layer keeps its
    // separate animations and has none under "transform".
    EXPECT_FALSE(hasSkew(noSkew));
    const auto plain = layerOfSize(10, 10);
    addTransformAnimations(*plain, noSkew, layerContext());
    EXPECT_FALSE(plain->animation("transform"));

    // The copy shares its groups with noSkew; assigning a new pointer to one part leaves the
    // original untouched.
    TestTransform skewed = noSkew;
    skewed.skew = TestTransform::constant(V1(30));
    EXPECT_TRUE(hasSkew(skewed));
    EXPECT_FALSE(isSkewAnimated(skewed));
    const auto aligned = layerOfSize(10, 10);
    addTransformAnimations(*aligned, skewed, layerContext());
    // One combined animation replaces all the others. Adding the anchor point or translation
    // beside it would apply them twice.
    EXPECT_EQ(aligned->animationKeys(), std::vector<std::string>{"transform"});
    const auto two = std::dynamic_pointer_cast<CAKeyframeAnimation>(member(*aligned, "transform"));
    ASSERT_TRUE(two);
    // The skew is constant, so the position's keyframes are enough: frames 0 and 30 of 60 give 0
    // and 0.5, and the final 1 carries the last value to the end.
    EXPECT_EQ(two->keyTimes, (std::vector<double>{0, 0.5, 1}));

    TestTransform animatedSkew = skewed;
    animatedSkew.skew = TestTransform::animated<V1>({{0, V1(0)}, {30, V1(30)}});
    EXPECT_TRUE(isSkewAnimated(animatedSkew));
    const auto sampled = layerOfSize(10, 10);
    addTransformAnimations(*sampled, animatedSkew, layerContext());
    const auto many = std::dynamic_pointer_cast<CAKeyframeAnimation>(member(*sampled, "transform"));
    ASSERT_TRUE(many);
    // Matrices with a changing skew cannot be blended correctly between keyframes, so the
    // transform is sampled in small steps, each held until the next.
    EXPECT_EQ(many->calculationMode, CACalculationMode::discrete);
    // The skew changes over 30 frames, sampled every 0.1 frame: 300 steps, bounded by 301 times.
    EXPECT_EQ(many->keyTimes.size(), 301u);

    TestTransform mirrored;
    // A negative x scale takes the combined path just as skew does, but here every part is
    // constant.
    mirrored.scale = TestTransform::constant(V3(-100, 100, 100));
    EXPECT_TRUE(hasNegativeXScale(mirrored));
    const auto flipped = layerOfSize(10, 10);
    addTransformAnimations(*flipped, mirrored, layerContext());
    // With nothing moving, the matrix is set on the layer itself and no animation is added; -100
    // percent becomes a factor of -1.
    EXPECT_EQ(flipped->animationKeys(), std::vector<std::string>{});
    EXPECT_EQ(flipped->transform(), CATransform3DMakeScale(-1, 1, 1));
}

// A constant skewed transform inside a time-remapped precomposition is sampled over an empty
// range; it is kept all the same.
TEST(TransformAnimationsTest, AConstantSkewUnderTimeRemappingIsKept) {
    TestTransform skewed;
    skewed.skew = TestTransform::constant(V1(30));
    skewed.skewAxis = TestTransform::constant(V1(0));
    // The remapping doubles each frame, which is enough to take the path for remapped time.
    const auto context = layerContext().withComplexTimeRemapping(true, [](CGFloat frame) { return frame * 2; });
    const auto layer = layerOfSize(10, 10);
    addTransformAnimations(*layer, skewed, context);
    EXPECT_EQ(layer->transform(), makeTransform({0, 0}, {0, 0}, {100, 100}, 0, 0, 0, 30.0, 0.0));
    // The comparison above would also hold if both sides were the identity, so this makes sure
    // that the skew is really there.
    EXPECT_FALSE(CATransform3DIsIdentity(layer->transform()));
}

TEST(TransformAnimationsTest, ScaleProvidersCustomiseBothScales) {
    auto context = layerContext();
    // Registered before the animations are added. One provider under the single name "Scale" has
    // to reach both the x and the y animation.
    context.valueProviderStore->setValueProvider(std::make_shared<PointValueProvider>(CGPoint{200, 50}),
                                                 "Layer.Transform.Scale");
    // The document's scale stays at the neutral 100, which alone would need no animation, so the
    // two found below exist because of the provider.
    TestTransform transform;
    const auto layer = layerOfSize(10, 10);
    addTransformAnimations(*layer, transform, context);
    const auto x = std::dynamic_pointer_cast<CABasicAnimation>(member(*layer, "transform.scale.x"));
    const auto y = std::dynamic_pointer_cast<CABasicAnimation>(member(*layer, "transform.scale.y"));
    ASSERT_TRUE(x && y);
    // The provider speaks in percent like the document: 200 becomes 2 and 50 becomes 0.5.
    EXPECT_EQ(x->toValue, CAValue(2.0));
    EXPECT_EQ(y->toValue, CAValue(0.5));
}

// The layer's whole mapping to its superlayer (anchor point, position and transform together)
// at frame f is the document transform of the parts' values at f.
void expectMappingFollowsTheDocument(const TestTransform& transform, const std::vector<double>& frames,
                                     double tolerance) {
    // Works in three steps: animate a layer, compute the parts' values at a frame with the core
    // interpolator, and compare where both send the same points. Anchor point, scale and rotations
    // must not be null, and when the joined position is null both split ones are needed, because
    // they are read without a check.
    const auto context = layerContext();
    const auto layer = layerOfSize(120, 80);
    addTransformAnimations(*layer, transform, context);
    const auto value = [](const auto& group, double frame) {
        using T = std::remove_cvref_t<decltype(group->keyframes().front().value)>;
        // Evaluates the group apart from the layer's animations, so an error in those cannot hide
        // in the expected value.
        return KeyframeInterpolator<T>(group->keyframes()).value(frame);
    };
    for (double frame : frames) {
        const auto presented = layer->presentation(kMediaStart + frame / 30);
        const CGPoint position = transform.position ? value(transform.position, frame).pointValue()
                                                    : CGPoint{value(transform.positionX, frame).value,
                                                              value(transform.positionY, frame).value};
        // A missing skew or axis is passed on as missing, not as zero, just as the document states
        // it.
        const std::optional<CGFloat> skew =
            transform.skew ? std::optional(value(transform.skew, frame).value) : std::nullopt;
        const std::optional<CGFloat> skewAxis =
            transform.skewAxis ? std::optional(value(transform.skewAxis, frame).value) : std::nullopt;
        const CATransform3D expected = makeTransform(
            value(transform.anchor, frame).pointValue(), position, value(transform.scale, frame).sizeValue(),
            value(transform.rotationX, frame).value, value(transform.rotationY, frame).value,
            value(transform.rotationZ, frame).value, skew, skewAxis);
        // Three corners and one inner point away from the axes. The origin shows a wrong
        // translation, the other corners a wrong scale, rotation or skew.
        for (const CGPoint p : {CGPoint{0, 0}, CGPoint{120, 0}, CGPoint{0, 80}, CGPoint{37, 61}}) {
            const CGPoint actual = presented->convert(p, nullptr);
            // Points are row vectors with z = 0, so the third row of the matrix drops out.
            // Dividing by w covers a perspective part; without one w is 1.
            const double w = p.x * expected.m14 + p.y * expected.m24 + expected.m44;
            const double x = (p.x * expected.m11 + p.y * expected.m21 + expected.m41) / w;
            const double y = (p.x * expected.m12 + p.y * expected.m22 + expected.m42) / w;
            EXPECT_NEAR(actual.x, x, tolerance) << "frame " << frame << " point " << p.x << "," << p.y;
            EXPECT_NEAR(actual.y, y, tolerance) << "frame " << frame << " point " << p.x << "," << p.y;
        }
    }
}

// A step of 0.7 gives 0, 0.7, 1.4 and so on up to about 59.5, which apart from frame 0 falls
// beside the keyframe times used here, so the easing between them is tested.
std::vector<double> denseFrames(double step) {
    std::vector<double> frames;
    for (double f = 0; f <= 60; f += step) frames.push_back(f);
    return frames;
}

TEST(TransformPresentationTest, EveryKindOfTransform) {
    struct Case {
        const char* name;
        std::function<void(TestTransform&)> setUp;
    };
    const Case cases[] = {
        {"split position",
         [](TestTransform& t) {
             t.position = nullptr;
             // The two axes differ in both the times and the number of their keyframes, so they
             // cannot be treated as one path. Before frame 5 and after frame 50 the y value holds.
             t.positionX = TestTransform::animated<V1>({{0, V1(10)}, {40, V1(90)}, {60, V1(30)}});
             t.positionY = TestTransform::animated<V1>({{5, V1(-20)}, {50, V1(70)}});
         }},
        {"joined position without spatial tangents",
         [](TestTransform& t) {
             t.position = TestTransform::animated<V3>({{0, V3(10, 10, 0)}, {30, V3(80, 40, 0)}, {60, V3(0, 90, 0)}});
         }},
        {"anchor",
         [](TestTransform& t) {
             t.anchor = TestTransform::animated<V3>({{0, V3(0, 0, 0)}, {60, V3(60, 40, 0)}});
         }},
        {"scale",
         [](TestTransform& t) {
             t.scale = TestTransform::animated<V3>({{0, V3(50, 150, 100)}, {60, V3(200, 80, 100)}});
         }},
        {"rotation z",
         [](TestTransform& t) {
             // The turn covers 200 degrees, more than half a circle. Blending matrices would take
             // the short way of 160 degrees in the other direction, so the angle itself has to be
             // animated.
             t.rotationZ = TestTransform::animated<V1>({{0, V1(-30)}, {60, V1(170)}});
         }},
        {"rotation x",
         [](TestTransform& t) {
             t.rotationX = TestTransform::animated<V1>({{0, V1(0)}, {60, V1(60)}});
         }},
        {"rotation y",
         [](TestTransform& t) {
             // Starts at frame 10 and ends at frame 50, so the held values before and after the
             // keyframes are tested too.
             t.rotationY = TestTransform::animated<V1>({{10, V1(-45)}, {50, V1(45)}});
         }},
        {"3D rotations together",
         [](TestTransform& t) {
             // Rotations about different axes give different results in a different order, which a
             // case with a single rotation cannot reveal.
             t.rotationX = TestTransform::animated<V1>({{0, V1(10)}, {60, V1(50)}});
             t.rotationY = TestTransform::animated<V1>({{0, V1(20)}, {60, V1(-30)}});
             t.rotationZ = TestTransform::animated<V1>({{0, V1(5)}, {60, V1(80)}});
             // The middle of the 120 by 80 layer, so the rotations turn about the centre.
             t.anchor = TestTransform::constant(V3(60, 40, 0));
             t.position = TestTransform::constant(V3(100, 100, 0));
         }},
        {"everything but skew",
         [](TestTransform& t) {
             // Every part moves over the same 60 frames, so a part applied in the wrong order
             // shifts the points at nearly every frame.
             t.anchor = TestTransform::animated<V3>({{0, V3(10, 20, 0)}, {60, V3(60, 40, 0)}});
             t.position = TestTransform::animated<V3>({{0, V3(100, 50, 0)}, {60, V3(20, 80, 0)}});
             t.scale = TestTransform::animated<V3>({{0, V3(80, 120, 100)}, {60, V3(150, 60, 100)}});
             t.rotationZ = TestTransform::animated<V1>({{0, V1(0)}, {60, V1(90)}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTransform transform;
        c.setUp(transform);
        expectMappingFollowsTheDocument(transform, denseFrames(0.7), 1e-3);
    }
}

// On curved spans both the platform and the core evaluator move by arc length, the core's search
// to within a point of it; at the keyframes they meet exactly. The easing is not linear, so the
// eased progress is what both place by length.
TEST(TransformPresentationTest, JoinedPositionWithSpatialTangentsFollowsTheArcLength) {
    struct Case {
        const char* name;
        std::vector<std::pair<CGFloat, V3>> keyframes;
        // Applied to all keyframes alike, except that the first has no incoming tangent.
        V3 spatialOut, spatialIn;
    };
    const Case cases[] = {
        {"curved", {{0, V3(0, 0, 0)}, {30, V3(80, 40, 0)}, {60, V3(10, 90, 0)}}, V3(30, 0, 0), V3(0, -30, 0)},
        // Exported tangents on the line at a sixth of the span: the core moves straight.
        {"tangents on the line", {{0, V3(0, 0, 0)}, {30, V3(80, 40, 0)}}, V3(40.0 / 3, 20.0 / 3, 0),
         V3(-40.0 / 3, -20.0 / 3, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTransform transform;
        transform.position = TestTransform::animated<V3>(c.keyframes, c.spatialOut, c.spatialIn);
        std::vector<double> keyframes, between;
        for (const auto& [time, value] : c.keyframes) keyframes.push_back(time);
        // Starting at 1.5 with steps of 4 gives 1.5, 5.5, 9.5 and so on, always half a frame off
        // and so never on a keyframe.
        for (double frame = 1.5; frame < keyframes.back(); frame += 4) between.push_back(frame);
        expectMappingFollowsTheDocument(transform, keyframes, 1e-3);
        // One point of tolerance instead of 0.001, as wide as the precision of the core's search
        // along the curve.
        expectMappingFollowsTheDocument(transform, between, 1);
    }
}

// The combined transform is sampled as holds every 0.1 frame: it matches at its sample times.
TEST(TransformPresentationTest, SkewWithAxisAndMirroring) {
    TestTransform skewed;
    skewed.skew = TestTransform::animated<V1>({{0, V1(0)}, {60, V1(40)}});
    skewed.skewAxis = TestTransform::animated<V1>({{0, V1(10)}, {60, V1(80)}});
    skewed.position = TestTransform::animated<V3>({{0, V3(10, 10, 0)}, {60, V3(90, 50, 0)}});
    skewed.anchor = TestTransform::constant(V3(30, 20, 0));
    // A hold shows the value of its sample time until the next sample.
    const auto context = layerContext();
    const auto layer = layerOfSize(120, 80);
    addTransformAnimations(*layer, skewed, context);
    // Every seventh sample keeps the test quick while still reaching from frame 0 to 59.5.
    for (int k = 0; k < 600; k += 7) {
        // The sample's own time: k = 7 gives 0.7. The expected values are taken here and not at
        // the slightly later time that is presented.
        const double sample = std::fma(k, 0.1, 0.0);
        // A hundredth of a frame after the sample, so that rounding cannot fall back into the hold
        // before it, and well short of the next sample 0.1 later.
        const auto presented = layer->presentation(kMediaStart + (sample + 0.01) / 30);
        const auto at = [&](const auto& group) {
            using T = std::remove_cvref_t<decltype(group->keyframes().front().value)>;
            return KeyframeInterpolator<T>(group->keyframes()).value(sample);
        };
        // The literal anchor point, scale and rotations repeat what was set on the transform
        // above; changing one there means changing it here.
        const CATransform3D expected = makeTransform({30, 20}, at(skewed.position).pointValue(), {100, 100}, 0, 0, 0,
                                                     at(skewed.skew).value, at(skewed.skewAxis).value);
        const CGPoint actual = presented->convert(CGPoint{120, 80}, nullptr);
        // The layer stays in its plane, without rotation about x or y, so w is 1 and no division
        // is needed. The far corner is used because errors in the skew grow with the distance from
        // the anchor point.
        EXPECT_NEAR(actual.x, 120 * expected.m11 + 80 * expected.m21 + expected.m41, 1e-3) << sample;
        EXPECT_NEAR(actual.y, 120 * expected.m12 + 80 * expected.m22 + expected.m42, 1e-3) << sample;
    }

    TestTransform mirrored;
    // The x scale goes from -1 to -0.5 and so stays negative throughout; the check covers both
    // ends and the middle.
    mirrored.scale = TestTransform::animated<V3>({{0, V3(-100, 100, 100)}, {60, V3(-50, 200, 100)}});
    mirrored.position = TestTransform::constant(V3(60, 40, 0));
    expectMappingFollowsTheDocument(mirrored, {0, 30, 60}, 1e-3);
}

// A mirrored layer has one combined transform. Where its position bends, the transform is
// sampled, so that the layer moves on the curve of its spatial tangents, not on the chord between
// its keyframes: just after each sample it shows the document's transform there.
TEST(TransformPresentationTest, AMirroredLayerFollowsItsCurvedPosition) {
    TestTransform mirrored;
    mirrored.scale = TestTransform::constant(V3(-100, 100, 100));
    // The curve leaves (30, 170) towards (30, 20) and arrives from (160, 40), while the chord runs
    // straight to (170, 40). The two lie many points apart in between, so a layer moving on the
    // chord would fail.
    mirrored.position = TestTransform::animated<V3>({{0, V3(30, 170, 0)}, {60, V3(170, 40, 0)}}, V3(0, -150, 0),
                                                    V3(-10, 0, 0));
    std::vector<double> frames;
    // Every 23rd sample plus a hundredth of a frame: 0.01, 2.31, 4.61 and so on.
    for (int k = 0; k < 600; k += 23) frames.push_back(std::fma(k, 0.1, 0.0) + 0.01);
    // The expected position is computed a hundredth of a frame later than the sample being held,
    // so the two differ slightly; a quarter of a point allows for that.
    expectMappingFollowsTheDocument(mirrored, frames, 0.25);
}

} // namespace
} // namespace tavelo
