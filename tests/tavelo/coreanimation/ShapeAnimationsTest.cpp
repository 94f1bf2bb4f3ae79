/*
 * Checks which path addPathAnimation gives a shape layer for each kind of shape item, with and
 * without rounded corners and with the path repeated. Constant items are read straight from the
 * layer's path, animated ones from the presentation at a frame's media time or from the keyframe
 * values inside the wrapping group. Expected paths come from BezierPath or from the item's own
 * keyframes. Support for rounding differs by item, so the tests also look at the issues left in
 * the context's compatibility tracker; abort mode throws them instead.
 */
#include "tavelo/coreanimation/layers/ShapeAnimations.hpp"

#include "AnimationFixtures.hpp"
#include "ShapeFixtures.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CAAnimationGroup.hpp"
#include "platform/quartzcore/CAKeyframeAnimation.hpp"
#include "tavelo/coreanimation/animations/PathValue.hpp"
#include "tavelo/model/Shape.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

// Animations added after context() begin at this media time, and pathAt counts its frames from it.
constexpr double kMediaStart = 100;

LayerAnimationContext context(CompatibilityTracker::Mode mode = CompatibilityTracker::Mode::track) {
    // Setting the clock here means that a context must be made before the animation is added;
    // otherwise pathAt would sample from the wrong start.
    MediaClock::set(kMediaStart);
    return test::makeContext(test::makeAnimation(0, 60, 30), mode).addingKeypathComponent("Layer");
}

// A closed triangle; `x` moves its second point.
std::string trianglePath(int x) {
    // All tangents are zero, so the sides are straight and rounding has real corners to work on.
    return "{'c':true,'v':[[0,0],[" + std::to_string(x) + ",0],[10,10]],'i':[[0,0],[0,0],[0,0]],"
           "'o':[[0,0],[0,0],[0,0]]}";
}

const std::string kTriangle = "{'ty':'sh','nm':'tri','ks':{'k':" + trianglePath(10) + "}}";
const std::string kRounded = "{'ty':'rd','r':{'k':3}}";

// The path the layer shows at a frame.
CGPathRef pathAt(const CALayer& layer, double frame) {
    // At 30 frames per second frame 45 is media time 101.5. The cast is unchecked, so the layer
    // passed in must be a CAShapeLayer.
    return static_cast<const CAShapeLayer&>(*layer.presentation(kMediaStart + frame / 30)).path();
}

// The values of the keyframe animation under `key`, completed to key times 0 and 1.
CAValueArray keyframeValues(const CALayer& layer, std::string_view key) {
    // Animations are stored wrapped in a group, with the keyframes as its first member. A missing
    // or different animation gives an empty array, so a test fails on the size instead of
    // dereferencing null.
    const auto wrapper = std::dynamic_pointer_cast<CAAnimationGroup>(layer.animation(key));
    if (!wrapper) return {};
    const auto keyframes = std::dynamic_pointer_cast<CAKeyframeAnimation>(wrapper->animations.at(0));
    return keyframes ? keyframes->values : CAValueArray{};
}

std::size_t moves(const CGPathRef& path) {
    std::size_t count = 0;
    // The comparison adds 1 for each move, and each triangle here starts with one, so the sum is
    // the number of repeated paths.
    for (const auto& element : path->elements()) count += element.type == CGPathElementType::moveToPoint;
    return count;
}

TEST(ShapePathAnimationTest, FreePathsAndRoundedCorners) {
    const auto shape = test::shapeItemAs<Shape>(kTriangle);
    // Two keyframes that both hold 0: the check has to look at the values, not at whether the
    // radius is animated.
    const auto noRadius = test::shapeItemAs<RoundedCorners>("{'ty':'rd','r':{'k':[{'t':0,'s':[0]},{'t':30,'s':[0]}]}}");
    const auto animated =
        test::shapeItemAs<RoundedCorners>("{'ty':'rd','r':{'k':[{'t':0,'s':[0]},{'t':30,'s':[10]}]}}");

    // Radius 0 throughout: the path keyframes as they are, without rounding.
    const auto plain = combinedKeyframes(*shape->path, noRadius->radius.get(), context());
    // One keyframe, not two: the radius's key times must not be merged in when it has no effect.
    ASSERT_EQ(plain.keyframes().size(), 1u);
    EXPECT_FALSE(plain.keyframes()[0].value.cornerRadius);

    // Animated from 0: the radius's keyframes, 0 included.
    const auto rounded = combinedKeyframes(*shape->path, animated->radius.get(), context());
    // The constant triangle takes on the radius's two key times, 0 and 30. The first keeps a
    // radius of 0 rather than none, so both ends of the interpolation are rounded paths.
    ASSERT_EQ(rounded.keyframes().size(), 2u);
    EXPECT_EQ(rounded.keyframes()[0].value.cornerRadius->value, 0);
    EXPECT_EQ(rounded.keyframes()[1].value.cornerRadius->value, 10);

    const auto layer = CAShapeLayer::make();
    addPathAnimation(*layer, *shape, context(), 1, animated.get());
    const auto values = keyframeValues(*layer, "path");
    // Frame 30 of 60 is key time 0.5, so the last value is repeated at key time 1 to make three.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_TRUE(CGPathEqualToPath(*values[0].get<CGPathRef>(),
                                  shape->path->keyframes()[0].value.roundCorners(0).cgPath()));
    // Frame 45 is past the last keyframe at 30, so the radius is held at 10.
    EXPECT_TRUE(CGPathEqualToPath(pathAt(*layer, 45), shape->path->keyframes()[0].value.roundCorners(10).cgPath()));
}

TEST(ShapePathAnimationTest, RectanglesTakeTheRoundedCornersRadius) {
    const auto rectangle = test::shapeItemAs<Rectangle>("{'ty':'rc','p':{'k':[20,20]},'s':{'k':[30,40]},'r':{'k':4}}");
    const auto rounded = test::shapeItemAs<RoundedCorners>(kRounded);
    const auto ctx = context();
    const auto layer = CAShapeLayer::make();
    // The rectangle has a radius of 4 of its own, and the separate item's 3 replaces it; the two
    // are not added.
    addPathAnimation(*layer, *rectangle, ctx, 1, rounded.get());
    EXPECT_TRUE(ctx.compatibilityTracker->issues().empty());
    EXPECT_TRUE(CGPathEqualToPath(
        layer->path(), BezierPath::rectangle({20, 20}, {30, 40}, 3, PathDirection::clockwise).cgPath()));

    const auto own = CAShapeLayer::make();
    // Without a rounded corners item the rectangle falls back to its own 4.
    addPathAnimation(*own, *rectangle, ctx, 1, nullptr);
    EXPECT_TRUE(CGPathEqualToPath(own->path(),
                                  BezierPath::rectangle({20, 20}, {30, 40}, 4, PathDirection::clockwise).cgPath()));
}

TEST(ShapePathAnimationTest, EllipsesIgnoreRoundedCorners) {
    const auto ellipse = test::shapeItemAs<Ellipse>(
        "{'ty':'el','d':3,'p':{'k':[{'t':0,'s':[10,10]},{'t':30,'s':[50,10]}]},'s':{'k':[20,10]}}");
    const auto rounded = test::shapeItemAs<RoundedCorners>(kRounded);
    const auto ctx = context();
    const auto layer = CAShapeLayer::make();
    // The radius is passed but has no effect, and unlike for stars this is not reported as an
    // issue.
    addPathAnimation(*layer, *ellipse, ctx, 1, rounded.get());
    EXPECT_TRUE(ctx.compatibilityTracker->issues().empty());
    const auto expected = [](double x) {
        return BezierPath::ellipse({20, 10}, {x, 10}, PathDirection::counterClockwise).cgPath();
    };
    // Only the centre is animated, from x 10 at media time 100 to x 50 at 101, so the path has to
    // be rebuilt per keyframe with the constant size.
    EXPECT_TRUE(CGPathEqualToPath(pathAt(*layer, 0), expected(10)));
    EXPECT_TRUE(CGPathEqualToPath(pathAt(*layer, 30), expected(50)));
}

TEST(ShapePathAnimationTest, StarsAndPolygons) {
    // Left open after the type key so that each use can add its own: 1 for a star, 0 for none.
    const std::string star = "{'ty':'sr','p':{'k':[0,0]},'or':{'k':20},'os':{'k':0},'ir':{'k':10},'is':{'k':0},"
                             "'r':{'k':0},'pt':{'k':5},'sy':";
    const auto starItem = test::shapeItemAs<Star>(star + "1}");
    const auto layer = CAShapeLayer::make();
    addPathAnimation(*layer, *starItem, context(), 1, nullptr);
    EXPECT_TRUE(CGPathEqualToPath(layer->path(),
                                  BezierPath::star({0, 0}, 20, 10, 0, 0, 5, 0, PathDirection::clockwise).cgPath()));

    // A polygon reads no inner values, and a polygon without them is drawn all the same.
    const auto polygon = test::shapeItemAs<Star>(
        "{'ty':'sr','p':{'k':[0,0]},'or':{'k':20},'os':{'k':0},'r':{'k':0},'pt':{'k':6},'sy':2}");
    const auto polygonLayer = CAShapeLayer::make();
    addPathAnimation(*polygonLayer, *polygon, context(), 1, nullptr);
    EXPECT_TRUE(CGPathEqualToPath(polygonLayer->path(),
                                  BezierPath::polygon({0, 0}, 6, 20, 0, 0, PathDirection::clockwise).cgPath()));

    // Type none: nothing, not even an issue.
    const auto none = test::shapeItemAs<Star>(star + "0}");
    const auto ctx = context();
    const auto noneLayer = CAShapeLayer::make();
    addPathAnimation(*noneLayer, *none, ctx, 1, nullptr);
    EXPECT_FALSE(noneLayer->path());
    EXPECT_TRUE(noneLayer->animationKeys().empty());
    EXPECT_TRUE(ctx.compatibilityTracker->issues().empty());

    // With rounded corners: the path first, then the issue, which abort mode throws.
    const auto rounded = test::shapeItemAs<RoundedCorners>(kRounded);
    const auto abortLayer = CAShapeLayer::make();
    EXPECT_THROW(addPathAnimation(*abortLayer, *starItem, context(CompatibilityTracker::Mode::abort), 1, rounded.get()),
                 CompatibilityTracker::Error);
    // The path is present although the call threw, which pins the order: set the path, then
    // report.
    EXPECT_TRUE(abortLayer->path());
    const auto tracked = context();
    // The temporary layer lives until the end of the full expression, long enough for the call;
    // only the tracker is looked at afterwards.
    addPathAnimation(*CAShapeLayer::make(), *starItem, tracked, 1, rounded.get());
    ASSERT_EQ(tracked.compatibilityTracker->issues().size(), 1u);
    EXPECT_EQ(tracked.compatibilityTracker->issues()[0].message,
              "Rounded corners support is currently not implemented for polygon items");
    // The name is the keypath component that context() added, so an issue can be traced to its
    // layer.
    EXPECT_EQ(tracked.compatibilityTracker->issues()[0].context, "Layer");
}

TEST(ShapePathAnimationTest, PathMultiplierRepeatsInPlace) {
    const auto shape = test::shapeItemAs<Shape>(kTriangle);
    const auto layer = CAShapeLayer::make();
    // The multiplier appends the same path to itself, here three times, within a single layer.
    addPathAnimation(*layer, *shape, context(), 3, nullptr);
    ASSERT_FALSE(shape->path->keyframes().empty());
    const CGPathRef single = shape->path->keyframes()[0].value.cgPath();
    ASSERT_EQ(layer->path()->elements().size(), 3 * single->elements().size());
    EXPECT_EQ(moves(layer->path()), 3u);
    for (std::size_t i = 0; i < layer->path()->elements().size(); ++i) {
        // Element i must equal element i modulo the length of one path, so the repeats are neither
        // shifted nor reordered.
        EXPECT_EQ(layer->path()->elements()[i], single->elements()[i % single->elements().size()]);
    }
}

TEST(ShapePathAnimationTest, CombinedPathsRepeatEachPath) {
    const auto triangle = test::shapeItemAs<Shape>(kTriangle);
    ASSERT_FALSE(triangle->path->keyframes().empty());
    const BezierPath a = triangle->path->keyframes()[0].value;
    const BezierPath b = BezierPath::ellipse({4, 4}, {50, 50}, PathDirection::clockwise);
    // One constant value that holds both paths, so they are drawn together and not one after the
    // other in time.
    const CombinedShapeItem combined(
        "group", std::make_shared<const KeyframeGroup<std::vector<BezierPath>>>(std::vector<BezierPath>{a, b}));
    EXPECT_EQ(combined.type, ShapeType::shape);
    const auto layer = CAShapeLayer::make();
    const auto ctx = context();
    // The rounded corners item is a temporary that lives just until this call returns, so its
    // pointer must not be kept.
    addPathAnimation(*layer, combined, ctx, 2, test::shapeItemAs<RoundedCorners>(kRounded).get());

    const auto expected = CGMutablePath::make();
    // Each path is repeated before the next one starts: a, a, b, b and not a, b, a, b.
    for (const BezierPath* path : {&a, &a, &b, &b}) expected->addPath(*path->cgPath());
    EXPECT_TRUE(CGPathEqualToPath(layer->path(), expected));
    // Not rounded, and said so.
    ASSERT_EQ(ctx.compatibilityTracker->issues().size(), 1u);
    EXPECT_EQ(ctx.compatibilityTracker->issues()[0].message,
              "Rounded corners support is not currently implemented for combined shape items");
}

TEST(ShapePathAnimationTest, AnItemThatDrawsNoPathIsReported) {
    const auto fill = test::shapeItem("{'ty':'fl','o':{'k':100},'c':{'k':[1,0,0,1]}}");
    const auto ctx = context();
    const auto layer = CAShapeLayer::make();
    // In track mode the call returns normally and leaves the layer without a path; the issue names
    // the type of the item it could not draw.
    addPathAnimation(*layer, *fill, ctx, 1, nullptr);
    EXPECT_FALSE(layer->path());
    ASSERT_EQ(ctx.compatibilityTracker->issues().size(), 1u);
    EXPECT_EQ(ctx.compatibilityTracker->issues()[0].message, "Unexpected shape type Fill");
}

} // namespace
} // namespace tavelo
