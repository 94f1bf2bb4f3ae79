// The built animations played on the platform: the presentation value at media time t equals the
// core keyframe evaluation at the matching frame, sampled densely across the document. Key times
// and timing curves are single precision on the platform, hence the tolerances.
#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"

#include "AnimationFixtures.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CAShapeLayer.hpp"
#include "support/CubicReference.hpp"
#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/coreanimation/animations/PathValue.hpp"
#include "tavelo/api/ConfiguredColor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tavelo {
namespace {

using V1 = TaveloVector1D;
using V3 = TaveloVector3D;

// Nonzero, so an animation that took media time 0 as its start would not match the expected
// values.
constexpr double kMediaStart = 100;
constexpr double kFramerate = 30;
// At 30 frames per second the document lasts 2 seconds, so it plays from media time 100 to 102.
constexpr double kEndFrame = 60;

// The tangents `in` and `out` shape the timing of the spans arriving at and leaving the keyframe;
// the spatial pair bends the motion path. Left out, they are empty and not zero vectors.
template <typename T>
Keyframe<T> key(T value, CGFloat time, bool hold = false, std::optional<TaveloVector2D> in = {},
                std::optional<TaveloVector2D> out = {}, std::optional<V3> spatialIn = {},
                std::optional<V3> spatialOut = {}) {
    return Keyframe<T>(std::move(value), time, hold, in, out, spatialIn, spatialOut);
}

// The clock is set before the context is built, and the tests then take that moment as the time of
// frame 0.
LayerAnimationContext playing() {
    MediaClock::set(kMediaStart);
    return test::makeContext(test::makeAnimation(0, kEndFrame, kFramerate));
}

// Frames from -5 to 65 in steps that fall between the keyframes' frames; the frames within
// `margin` of a hold's switch are left out, where a float key time may switch a sample early.
template <typename F>
void forEachFrame(const std::vector<CGFloat>& switches, F check) {
    for (double frame = -5; frame <= kEndFrame + 5; frame += 0.173) {
        const bool nearSwitch =
            std::any_of(switches.begin(), switches.end(), [&](CGFloat s) { return std::abs(frame - s) < 1e-3; });
        // The frame is passed on as it is, but its time is clamped to the document: frame 24 gives
        // 100.8, and frames beyond 60 all give 102. A return or failed ASSERT inside `check` ends
        // that sample only, not the loop.
        if (!nearSwitch) check(frame, kMediaStart + std::clamp(frame, 0.0, kEndFrame) / kFramerate);
    }
}

template <typename K>
K evaluated(const std::vector<Keyframe<K>>& keyframes, double frame) {
    // Clamped like the media time in forEachFrame, so that both sides describe the same moment for
    // frames outside the document.
    return KeyframeInterpolator<K>(keyframes).value(std::clamp(frame, 0.0, kEndFrame));
}

void expectNumbersFollow(const std::vector<Keyframe<V1>>& keyframes, const std::vector<CGFloat>& switches) {
    const auto context = playing();
    const auto layer = CALayer::make();
    addAnimation<V1, CGFloat>(
        *layer, LayerProperty<CGFloat>::shadowRadius(), KeyframeGroup<V1>(keyframes),
        [](const V1& v) -> CGFloat { return v.value; }, context);
    forEachFrame(switches, [&](double frame, double time) {
        const double presented = *layer->presentation(time)->value("shadowRadius").number();
        // A relative error of 1e-5 on values of up to about 100, which leaves room for
        // single-precision key times and curves.
        EXPECT_NEAR(presented, evaluated(keyframes, frame).value, 1e-5 * 100) << "frame " << frame;
    });
}

TEST(KeyframePresentationTest, EasedNumbers) {
    // The tangents are control points of a timing curve in the unit square. The first span is
    // eased by (0.3, 0) and (0.7, 1), the second by (0.2, 0.5) and (0.8, 0.9), so the middle
    // keyframe has a different tangent on each side.
    expectNumbersFollow({key(V1(10), 0, false, {}, TaveloVector2D(0.3, 0)),
                         key(V1(110), 24, false, TaveloVector2D(0.7, 1), TaveloVector2D(0.2, 0.5)),
                         key(V1(40), 60, false, TaveloVector2D(0.8, 0.9))},
                        {});
}

TEST(KeyframePresentationTest, KeyframesInsideTheDocument) {
    // The keyframes sit at key times 12/60 = 0.2 and 48/60 = 0.8. Before the first the value has
    // to stay at 10 and after the last at 90, with no extrapolation.
    expectNumbersFollow({key(V1(10), 12), key(V1(90), 48, false, TaveloVector2D(0.1, 0.9))}, {});
}

TEST(KeyframePresentationTest, MixedHoldAndEasedSpans) {
    // The modes split this into three segments: 5 to 15 linear, 15 to 40 held, and 40 to 55
    // linear. The value jumps at 30 and 40, and at 15 one segment hands over to the next, so
    // samples next to these three frames are skipped.
    expectNumbersFollow({key(V1(0), 5, false, {}, TaveloVector2D(0.4, 0.1)),
                         key(V1(50), 15, true, TaveloVector2D(0.6, 0.9)), key(V1(20), 30, true), key(V1(80), 40, false),
                         key(V1(100), 55, false, TaveloVector2D(0.5, 0.5))},
                        {15, 30, 40});
}

TEST(KeyframePresentationTest, Holds) {
    const std::vector<Keyframe<Hold<bool>>> keyframes = {
        key(Hold<bool>{true}, 0, true), key(Hold<bool>{false}, 10, true), key(Hold<bool>{true}, 35, true),
        key(Hold<bool>{false}, 50, true)};
    const auto context = playing();
    const auto layer = CALayer::make();
    addAnimation<Hold<bool>, bool>(
        *layer, LayerProperty<bool>::isHidden(), KeyframeGroup<Hold<bool>>(keyframes),
        [](const Hold<bool>& v) { return v.value; }, context);
    forEachFrame({10, 35, 50}, [&](double frame, double time) {
        // A bool has no values in between, so away from the switches the match has to be exact.
        EXPECT_EQ(layer->presentation(time)->isHidden(), evaluated(keyframes, frame).value) << "frame " << frame;
    });
}

TEST(KeyframePresentationTest, Colours) {
    const std::vector<Keyframe<TaveloColor>> keyframes = {
        key(TaveloColor(1, 0, 0, 1), 0, false, {}, TaveloVector2D(0.5, 0)),
        key(TaveloColor(0, 0.5, 1, 0.5), 30, false, TaveloVector2D(0.5, 1)), key(TaveloColor(0, 1, 0, 1), 60)};
    const auto context = playing();
    const auto layer = CALayer::make();
    // Describes the property by hand, from its key path and a default of no colour.
    const LayerProperty<CGColorRef> background{"backgroundColor", LayerProperty<CGColorRef>::equalsDefault({}), {}};
    addAnimation<TaveloColor, CGColorRef>(
        *layer, background, KeyframeGroup<TaveloColor>(keyframes),
        [](const TaveloColor& color) { return configuredCGColor(color); }, context);
    forEachFrame({}, [&](double frame, double time) {
        const CGColorRef presented = layer->presentation(time)->backgroundColor();
        ASSERT_TRUE(presented);
        const TaveloColor expected = evaluated(keyframes, frame);
        const auto& c = presented->components();
        // The tolerance is one step of an 8-bit colour channel. The components are read in the
        // order red, green, blue, alpha.
        EXPECT_NEAR(c[0], expected.r, 1.0 / 255) << frame;
        EXPECT_NEAR(c[1], expected.g, 1.0 / 255) << frame;
        EXPECT_NEAR(c[2], expected.b, 1.0 / 255) << frame;
        EXPECT_NEAR(c[3], expected.a, 1.0 / 255) << frame;
    });
}

// `lift` moves only the control points; the vertices stay at (0, 0), (50, 10) and (100, 0). Each
// result has the same number of vertices and is open, so any two can be interpolated point by
// point.
BezierPath openCurve(CGFloat lift) {
    BezierPath path;
    path.addVertex(CurveVertex({0, 0}, {-5, lift}, {5, lift}));
    path.addVertex(CurveVertex({50, 10}, {40, 20 + lift}, {60, -lift}));
    path.addVertex(CurveVertex({100, 0}, {95, lift}, {105, lift}));
    path.setClosed(false);
    return path;
}

TEST(KeyframePresentationTest, Paths) {
    const std::vector<Keyframe<BezierPath>> keyframes = {key(openCurve(0), 0, false, {}, TaveloVector2D(0.3, 0.1)),
                                                         key(openCurve(30), 40, false, TaveloVector2D(0.6, 0.8)),
                                                         key(openCurve(-10), 60)};
    const auto context = playing();
    const auto layer = CAShapeLayer::make();
    addAnimation<BezierPath, CGPathRef>(
        *layer, LayerProperty<CGPathRef>::path(), KeyframeGroup<BezierPath>(keyframes),
        [](const BezierPath& path) { return cgPath(path, 1); }, context);
    forEachFrame({}, [&](double frame, double time) {
        const auto presented = std::static_pointer_cast<CAShapeLayer>(layer->presentation(time))->path();
        ASSERT_TRUE(presented);
        const auto expected = evaluated(keyframes, frame).cgPath();
        // The counts and then the types have to agree before any points are compared, because both
        // element lists are walked with the expected path's indices.
        ASSERT_EQ(presented->elements().size(), expected->elements().size());
        for (std::size_t i = 0; i < expected->elements().size(); ++i) {
            const CGPathElement& e = expected->elements()[i];
            const CGPathElement& p = presented->elements()[i];
            ASSERT_EQ(p.type, e.type);
            for (std::size_t k = 0; k < e.pointCount(); ++k) {
                EXPECT_NEAR(p.points[k].x, e.points[k].x, 1e-3) << frame;
                EXPECT_NEAR(p.points[k].y, e.points[k].y, 1e-3) << frame;
            }
        }
    });
}

// The layer position travels along the motion path. On the curve through the spatial tangents
// it is at the eased progress's fraction of the curve's length, as the core evaluator places it
// (to within the point its search allows); it meets every keyframe, and lines agree everywhere.
TEST(KeyframePresentationTest, PositionsWithSpatialTangents) {
    const std::vector<Keyframe<V3>> keyframes = {
        key(V3(0, 0, 0), 0, false, {}, TaveloVector2D(0.3, 0.2), {}, V3(20, 0, 0)),
        key(V3(60, 40, 0), 20, false, TaveloVector2D(0.6, 0.9), {}, V3(-20, 0, 0), V3(0, 0, 0)),
        key(V3(100, 40, 0), 45, false), key(V3(100, 100, 0), 60, false)};
    const auto context = playing();
    const auto layer = CALayer::make();
    addAnimation<V3, CGPoint>(
        *layer, LayerProperty<CGPoint>::position(), KeyframeGroup<V3>(keyframes),
        [](const V3& v) { return v.pointValue(); }, context);
    const auto presented = [&](double time) {
        // The position property animates the layer's translation, so the result is read from that
        // key path and not from the layer's `position`.
        return *layer->presentation(time)->value("transform.translation").get<CGPoint>();
    };
    for (const auto& keyframe : keyframes) {
        const CGPoint at = presented(kMediaStart + keyframe.time / kFramerate);
        EXPECT_NEAR(at.x, keyframe.value.x, 1e-3) << keyframe.time;
        EXPECT_NEAR(at.y, keyframe.value.y, 1e-3) << keyframe.time;
    }
    // The curved span, strictly between frames 0 and 20, and the straight spans from frame 20 on
    // are checked separately, because only the latter can be held to a tight tolerance.
    forEachFrame({}, [&](double frame, double time) {
        if (frame > 0 && frame < 20) {
            const double progress = keyframes[0].interpolatedProgress(keyframes[1], frame);
            // Spatial tangents are offsets from their keyframes. The control points are (0, 0),
            // (0, 0) + (20, 0), (60, 40) + (-20, 0) = (40, 40), and (60, 40).
            const test::Cubic curve{{0, 0}, {20, 0}, {40, 40}, {60, 40}};
            // The eased progress is a share of the distance travelled, not the curve's parameter,
            // since a cubic does not move at constant speed along its parameter. It is scaled by
            // the total length and then turned back into a parameter.
            const CGPoint expected = curve.at(curve.parameterAtLength(progress * curve.lengthTo(1)));
            const CGPoint at = presented(time);
            EXPECT_NEAR(at.x, expected.x, 0.2) << frame;
            EXPECT_NEAR(at.y, expected.y, 0.2) << frame;
            // Compared more loosely than the reference curve, because the core evaluator only
            // searches for its point approximately.
            const V3 core = evaluated(keyframes, frame);
            EXPECT_NEAR(at.x, core.x, 1) << frame;
            EXPECT_NEAR(at.y, core.y, 1) << frame;
        }
        if (frame < 20) return;
        const CGPoint at = presented(time);
        const V3 expected = evaluated(keyframes, frame);
        EXPECT_NEAR(at.x, expected.x, 1e-3) << frame;
        EXPECT_NEAR(at.y, expected.y, 1e-3) << frame;
    });
}

// The same built animation, played backwards and paused.
TEST(KeyframePresentationTest, BackwardsAndPaused) {
    const std::vector<Keyframe<V1>> keyframes = {key(V1(10), 0, false, {}, TaveloVector2D(0.3, 0)),
                                                 key(V1(110), 24, false, TaveloVector2D(0.7, 1)), key(V1(40), 60)};
    const auto mapping = [](const V1& v) -> CGFloat { return v.value; };

    auto backwards = playing();
    // A start frame after the end frame plays the document in reverse. Frame 50 is shown at media
    // time 100 and frame 10 at 100 + 40/30, about 101.33.
    backwards.startFrame = 50;
    backwards.endFrame = 10;
    const auto reversed = CALayer::make();
    addAnimation<V1, CGFloat>(*reversed, LayerProperty<CGFloat>::shadowRadius(), KeyframeGroup<V1>(keyframes), mapping,
                              backwards);
    for (double frame = 50; frame >= 10; frame -= 0.37) {
        const double time = kMediaStart + (50 - frame) / kFramerate;
        EXPECT_NEAR(*reversed->presentation(time)->value("shadowRadius").number(), evaluated(keyframes, frame).value,
                    1e-3)
            << frame;
    }

    MediaClock::set(kMediaStart);
    auto paused =
        test::makeContext(test::makeAnimation(0, kEndFrame, kFramerate), CompatibilityTracker::Mode::track, 0);
    // One frame past the document, so that the sample at frame 60 falls before the end of the
    // animation and not on it.
    paused.endFrame = kEndFrame + 1;
    const auto root = CALayer::make();
    // With speed 0 a layer's time no longer follows the media clock and is set by its time offset
    // alone. The sublayer inherits that time, so the animation on it is paused as well.
    root->setSpeed(0);
    const auto layer = CALayer::make();
    root->addSublayer(layer);
    addAnimation<V1, CGFloat>(*layer, LayerProperty<CGFloat>::shadowRadius(), KeyframeGroup<V1>(keyframes), mapping,
                              paused);
    for (double frame : {0.0, 7.5, 24.0, 33.3, 60.0}) {
        // Moves to the frame by hand: 7.5 becomes an offset of 0.25 seconds. The 3 seconds added
        // to the media time below must make no difference.
        root->setTimeOffset(frame / kFramerate);
        EXPECT_NEAR(*layer->presentation(kMediaStart + 3)->value("shadowRadius").number(),
                    evaluated(keyframes, frame).value, 1e-3)
            << frame;
    }
}

} // namespace
} // namespace tavelo
