/*
 * Drives CALayer and its shape and gradient subclasses through their public calls, from default
 * values to geometry, layer time, layout and transactions. Setters write the model, while
 * presentation(t) builds a separate layer of the same class with the animations applied at time t
 * and leaves the model alone. Explicit animations enter through add; implicit ones come from the
 * action a layer supplies when one of its values is set. The media clock and the transaction stack
 * are shared by all layers, so the fixture resets the clock before each test and drains
 * transactions after it.
 */
#include "platform/quartzcore/CALayer.hpp"

#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CAGradientLayer.hpp"
#include "platform/quartzcore/CAKeyframeAnimation.hpp"
#include "platform/coregraphics/CGColorSpace.hpp"
#include "platform/quartzcore/CAShapeLayer.hpp"
#include "platform/quartzcore/CATransaction.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tavelo {
namespace {

class CALayerTest : public ::testing::Test {
protected:
    // A begin time of 0 is replaced by the clock's current time when an animation is added. With
    // the clock at 0, presentation(t) therefore reads the animation t seconds in.
    void SetUp() override { MediaClock::set(0); }
    void TearDown() override {
        // The flush comes first so that anything it leaves pending is delivered before the next
        // test starts.
        CATransaction::flush();
        CATransaction::deliverPending();
    }
};

TEST_F(CALayerTest, PlatformDefaults) {
    auto layer = CALayer::make();
    EXPECT_EQ(layer->anchorPoint(), (CGPoint{0.5, 0.5}));
    EXPECT_TRUE(CATransform3DIsIdentity(layer->transform()));
    EXPECT_EQ(layer->opacity(), 1.0f);
    EXPECT_EQ(layer->contentsGravity(), "resize");
    EXPECT_EQ(layer->contentsScale(), 1);
    EXPECT_EQ(layer->shadowOpacity(), 0.0f);
    EXPECT_EQ(layer->shadowRadius(), 3);
    EXPECT_EQ(layer->shadowOffset(), (CGSize{0, -3}));
    ASSERT_NE(layer->shadowColor(), nullptr);
    EXPECT_EQ(layer->shadowColor()->components(), (std::vector<CGFloat>{0, 0, 0, 1}));
    // Below the screen's flipped space, with no flipped layer on the way (this used to answer
    // false, which left text drawn by an unflipped layer upside down).
    EXPECT_TRUE(layer->contentsAreFlipped());

    auto shape = CAShapeLayer::make();
    ASSERT_NE(shape->fillColor(), nullptr);
    EXPECT_EQ(shape->fillColor()->components(), (std::vector<CGFloat>{0, 0, 0, 1}));
    // Fill defaults to opaque black and stroke to none, so an unconfigured shape is filled but not
    // outlined.
    EXPECT_EQ(shape->strokeColor(), nullptr);
    EXPECT_EQ(shape->lineWidth(), 1);
    EXPECT_EQ(shape->miterLimit(), 10);
    EXPECT_EQ(shape->strokeEnd(), 1);
    EXPECT_EQ(shape->fillRule(), kCAFillRuleNonZero);

    auto gradient = CAGradientLayer::make();
    EXPECT_EQ(gradient->startPoint(), (CGPoint{0.5, 0}));
    EXPECT_EQ(gradient->endPoint(), (CGPoint{0.5, 1}));
    EXPECT_EQ(gradient->type(), kCAGradientLayerAxial);
    EXPECT_TRUE(gradient->value("colors").isNil());
}

TEST_F(CALayerTest, KeyPathsReadAndWriteModelValues) {
    auto shape = CAShapeLayer::make();
    // 0.25 is exact in both float and double, so the narrowing to a float opacity still allows an
    // exact comparison.
    shape->setValue(0.25, "opacity");
    shape->setValue(true, "hidden");
    shape->setValue(CGPoint{0, 0}, "anchorPoint");
    shape->setValue(CGSize{1, 2}, "shadowOffset");
    // An empty CAValue clears the colour, replacing the default black with null.
    shape->setValue(CAValue(), "fillColor");
    shape->setValue(0.5, "strokeEnd");
    shape->setValue(CAValueArray{2.0, 3.0}, "lineDashPattern");
    EXPECT_EQ(shape->opacity(), 0.25f);
    EXPECT_TRUE(shape->isHidden());
    EXPECT_EQ(shape->anchorPoint(), (CGPoint{0, 0}));
    EXPECT_EQ(shape->shadowOffset(), (CGSize{1, 2}));
    EXPECT_EQ(shape->fillColor(), nullptr);
    EXPECT_EQ(shape->value("strokeEnd"), CAValue(0.5));
    EXPECT_EQ(shape->lineDashPattern(), (std::vector<CGFloat>{2, 3}));
    // A value of the wrong kind leaves a typed property alone.
    shape->setValue(CGPoint{1, 1}, "opacity");
    EXPECT_EQ(shape->opacity(), 0.25f);

    auto gradient = CAGradientLayer::make();
    gradient->setValue(CAValueArray{}, "locations");
    // An empty array is not the same as no array: the optional must hold a value, and that value
    // must be empty.
    ASSERT_TRUE(gradient->locations().has_value());
    EXPECT_TRUE(gradient->locations()->empty());
}

TEST_F(CALayerTest, TransformSubPathsChangeOnlyTheirComponent) {
    auto layer = CALayer::make();
    layer->setValue(CGPoint{10, 20}, "transform.translation");
    layer->setValue(std::numbers::pi / 2, "transform.rotation.z");
    layer->setValue(2.0, "transform.scale.x");
    // Each helper puts its step in front of the existing matrix, so a point is scaled first, then
    // rotated, then moved. The point (1, 0) becomes (2, 0), then (0, 2), and lands at (10, 22).
    // The sub-paths must rebuild the matrix in this order, with each write keeping the components
    // set before it.
    CATransform3D expected = CATransform3DMakeTranslation(10, 20, 0);
    expected = CATransform3DRotate(expected, std::numbers::pi / 2, 0, 0, 1);
    expected = CATransform3DScale(expected, 2, 1, 1);
    EXPECT_EQ(layer->transform(), expected);
    EXPECT_EQ(layer->value("transform.scale.x"), CAValue(2.0));
    EXPECT_EQ(layer->value("transform.rotation.z"), CAValue(std::numbers::pi / 2));
    EXPECT_EQ(layer->value("transform.translation"), CAValue(CGPoint{10, 20}));
}

TEST_F(CALayerTest, TransformComponentsAreReadBackFromAModelTransform) {
    auto layer = CALayer::make();
    CATransform3D t = CATransform3DMakeTranslation(3, 4, 5);
    // Rotations do not commute, so reading the angles back works only for one agreed order. This
    // x, y, z sequence is that order; another would give a different matrix and other angles. The
    // trigonometry rounds, hence the tolerance below.
    t = CATransform3DRotate(t, 0.3, 1, 0, 0);
    t = CATransform3DRotate(t, -0.4, 0, 1, 0);
    t = CATransform3DRotate(t, 1.1, 0, 0, 1);
    t = CATransform3DScale(t, 2, 3, 1);
    layer->setTransform(t);
    const struct {
        const char* key;
        double value;
    } expected[] = {{"transform.translation.x", 3}, {"transform.translation.y", 4},
                    {"transform.rotation.x", 0.3},   {"transform.rotation.y", -0.4},
                    {"transform.rotation.z", 1.1},   {"transform.scale.x", 2},
                    {"transform.scale.y", 3}};
    for (const auto& e : expected) {
        EXPECT_NEAR(*layer->value(e.key).number(), e.value, 1e-12) << e.key;
    }
    // A mirror reads as a negative x scale.
    layer->setTransform(CATransform3DMakeScale(-1, 1, 1));
    EXPECT_NEAR(*layer->value("transform.scale.x").number(), -1, 1e-12);
    // The same matrix could also be read as a negative y scale with a half turn about z. Expecting
    // zero rotation pins down which reading is used.
    EXPECT_NEAR(*layer->value("transform.rotation.z").number(), 0, 1e-12);
}

TEST_F(CALayerTest, CustomKeysLiveInTheDictionaryAndAreAnimated) {
    auto layer = CALayer::make();
    EXPECT_TRUE(layer->value("animationProgress").isNil());
    layer->setValue(0.25, "animationProgress");
    EXPECT_EQ(layer->value("animationProgress"), CAValue(0.25));

    auto animation = CABasicAnimation::make("animationProgress");
    animation->fromValue = 0.0;
    animation->toValue = 1.0;
    animation->duration = 2;
    layer->add(animation, "progress");
    // One second into two is halfway from 0 to 1, giving 0.5. The model holds 0.25 so that the two
    // sources cannot be confused.
    EXPECT_EQ(layer->presentation(1)->value("animationProgress"), CAValue(0.5));
    // Outside its interval (no fill) the model value shows.
    EXPECT_EQ(layer->presentation(3)->value("animationProgress"), CAValue(0.25));
    EXPECT_EQ(layer->value("animationProgress"), CAValue(0.25));
}

TEST_F(CALayerTest, PresentationIsNullUntilRenderedAndKeepsTheClass) {
    auto shape = CAShapeLayer::make();
    shape->setLineWidth(4);
    // Without a time argument the call only returns a presentation that already exists; the call
    // with a time below creates one.
    EXPECT_EQ(shape->presentation(), nullptr);
    auto copy = shape->presentation(0);
    ASSERT_NE(std::dynamic_pointer_cast<CAShapeLayer>(copy), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<CAShapeLayer>(copy)->lineWidth(), 4);
    EXPECT_TRUE(copy->isPresentation());
    EXPECT_EQ(copy->modelLayer(), shape);
    EXPECT_TRUE(copy->sublayers().empty());
}

// Halfway through, the rotation is pi / 2 and the model's translation (5, 6) must survive it. The
// first opacity animation gives 0.5 and the second 1; the one added later wins.
TEST_F(CALayerTest, AnimationsApplyInOrderAndSubKeysReplaceTheirComponent) {
    auto layer = CALayer::make();
    layer->setTransform(CATransform3DMakeTranslation(5, 6, 0));
    auto rotate = CABasicAnimation::make("transform.rotation.z");
    rotate->fromValue = 0.0;
    rotate->toValue = std::numbers::pi;
    rotate->duration = 1;
    auto first = CABasicAnimation::make("opacity");
    first->fromValue = 0.0;
    first->toValue = 1.0;
    first->duration = 1;
    auto second = CABasicAnimation::make("opacity");
    second->fromValue = 1.0;
    second->toValue = 1.0;
    second->duration = 1;
    layer->add(rotate, "rotation");
    layer->add(first, "a");
    layer->add(second, "b");
    auto p = layer->presentation(0.5);
    EXPECT_EQ(p->opacity(), 1.0f);
    CATransform3D expected = CATransform3DRotate(CATransform3DMakeTranslation(5, 6, 0),
                                                 std::numbers::pi / 2, 0, 0, 1);
    // The loop walks the matrix through a pointer to its first field, so it relies on sixteen
    // doubles laid out in order from m11.
    const double* a = &p->transform().m11;
    const double* b = &expected.m11;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"rotation", "a", "b"}));
}

TEST_F(CALayerTest, ShapeAndGradientKeysAnimateOnTheirPresentation) {
    auto shape = CAShapeLayer::make();
    auto from = CGMutablePath::make();
    from->move({0, 0});
    from->addLine({10, 0});
    auto to = CGMutablePath::make();
    to->move({0, 10});
    to->addLine({10, 10});
    auto path = CABasicAnimation::make("path");
    path->fromValue = CGPathRef(from->copy());
    path->toValue = CGPathRef(to->copy());
    path->duration = 1;
    shape->add(path, "path");
    auto shown = std::dynamic_pointer_cast<CAShapeLayer>(shape->presentation(0.5));
    ASSERT_NE(shown->path(), nullptr);
    // Both paths have the same elements, so they blend point by point: the line's end goes from
    // (10, 0) to (10, 10) and is at (10, 5) halfway.
    EXPECT_EQ(shown->path()->elements().at(1).points[0], (CGPoint{10, 5}));
    EXPECT_EQ(shape->path(), nullptr);

    auto gradient = CAGradientLayer::make();
    const std::array<CGFloat, 4> black{0, 0, 0, 1}, white{1, 1, 1, 1}, grey{0.5, 0.5, 0.5, 1};
    auto rgb = CGColorSpaceCreateDeviceRGB();
    auto colors = CAKeyframeAnimation::make("colors");
    // Each keyframe is itself an array holding one colour, since the animated property is a list.
    // Blending runs inside the arrays, so black and white give a list with one grey.
    colors->values = {CAValueArray{CGColor::create(rgb, black)},
                      CAValueArray{CGColor::create(rgb, white)}};
    colors->duration = 1;
    gradient->add(colors, "colors");
    auto g = std::dynamic_pointer_cast<CAGradientLayer>(gradient->presentation(0.5));
    ASSERT_EQ(g->colors().size(), 1u);
    EXPECT_TRUE(CGColorEqualToColor(g->colors()[0], CGColor::create(rgb, grey)));
}

TEST_F(CALayerTest, MotionPathSetsTranslationAndKeepsDepth) {
    auto layer = CALayer::make();
    layer->setTransform(CATransform3DMakeTranslation(0, 0, 7));
    auto motion = CAKeyframeAnimation::make("transform.translation");
    auto path = CGMutablePath::make();
    path->move({0, 0});
    path->addLine({20, 40});
    motion->setPath(path->copy());
    motion->duration = 1;
    layer->add(motion, "position");
    // The path supplies x and y only: half of (20, 40) is (10, 20). The depth of 7 comes from the
    // model transform and must not be reset to 0.
    EXPECT_EQ(layer->presentation(0.5)->transform(), CATransform3DMakeTranslation(10, 20, 7));
}

TEST_F(CALayerTest, AddStoresACopyAndRebasesAZeroBeginTime) {
    MediaClock::set(10);
    auto layer = CALayer::make();
    auto animation = CABasicAnimation::make("opacity");
    animation->duration = 1;
    layer->add(animation, "a");
    // The layer keeps its own copy, so the caller can change the object and add it again, as done
    // below, without touching the stored animation.
    EXPECT_NE(layer->animation("a"), animation);
    EXPECT_EQ(layer->animation("a")->beginTime, 10);
    EXPECT_EQ(animation->beginTime, 0);
    // Any other begin time is taken literally, even the smallest negative one.
    animation->beginTime = -4.94e-324;
    layer->add(animation, "b");
    // Comparing with zero by a tolerance would take this value as unset and store 10 instead.
    EXPECT_EQ(layer->animation("b")->beginTime, -4.94e-324);
}

TEST_F(CALayerTest, LayerTimeFollowsTheTree) {
    auto root = CALayer::make();
    auto child = CALayer::make();
    root->addSublayer(child);
    root->setSpeed(0);
    root->setTimeOffset(1.5);
    // Local time is (parent time - begin time) * speed + offset. At speed 0 the parent's 100 drops
    // out and 1.5 remains, which the child inherits; null stands for the time above the root.
    EXPECT_EQ(child->convertTime(100, nullptr), 1.5);
    root->setSpeed(2);
    root->setTimeOffset(0);
    root->setBeginTime(1);
    child->setTimeOffset(3);
    // The root turns 2 into (2 - 1) * 2 = 2, and the child's offset makes it 5. The next line runs
    // this backwards: 5 - 3 = 2, then 2 / 2 + 1 = 2.
    EXPECT_EQ(child->convertTime(2, nullptr), 5);
    EXPECT_EQ(child->convertTimeTo(5, nullptr), 2);
    EXPECT_EQ(root->convertTime(5, child.get()), 2);
}

TEST_F(CALayerTest, TreeReparentsAndRefusesCycles) {
    auto a = CALayer::make(), b = CALayer::make(), c = CALayer::make();
    a->addSublayer(b);
    b->addSublayer(c);
    // This would close the loop a, b, c, a, and the next line would make c its own parent. Both
    // calls leave the tree unchanged, so walks up or down it always end.
    c->addSublayer(a);
    c->addSublayer(c);
    EXPECT_TRUE(c->sublayers().empty());
    // Inserting a layer that already has a parent moves it, so b loses c and no layer is listed
    // under two parents.
    a->insertSublayer(c, 0);
    EXPECT_TRUE(b->sublayers().empty());
    EXPECT_EQ(a->sublayers().front(), c);
    EXPECT_EQ(c->superlayer(), a);
    c->removeFromSuperlayer();
    EXPECT_EQ(c->superlayer(), nullptr);
    EXPECT_EQ(a->sublayers().size(), 1u);
    // A mask leaves its superlayer and sees the masked layer's space.
    a->addSublayer(c);
    b->setMask(c);
    EXPECT_EQ(c->superlayer(), nullptr);
    EXPECT_EQ(c->maskedLayer(), b);
    EXPECT_EQ(a->sublayers().size(), 1u);
}

TEST_F(CALayerTest, FrameAndPointConversion) {
    auto root = CALayer::make();
    root->setBounds({0, 0, 100, 100});
    root->setPosition({50, 50});
    auto child = CALayer::make();
    child->setBounds({10, 10, 20, 10});
    child->setAnchorPoint({0, 0});
    child->setPosition({30, 40});
    root->addSublayer(child);
    // With the anchor at (0, 0), position is the frame's corner. The bounds origin of (10, 10)
    // shifts what is inside the layer, not the frame.
    EXPECT_EQ(child->frame(), (CGRect{30, 40, 20, 10}));
    child->setTransform(CATransform3DMakeScale(2, 2, 1));
    EXPECT_EQ(child->frame(), (CGRect{30, 40, 40, 20}));
    EXPECT_EQ(child->convert(CGPoint{10, 10}, root.get()), (CGPoint{30, 40}));
    // The bounds origin is subtracted before scaling: (15 - 10) * 2 + 30 = 40 and (15 - 10) * 2 +
    // 40 = 50.
    EXPECT_EQ(child->convert(CGPoint{15, 15}, root.get()), (CGPoint{40, 50}));
    EXPECT_EQ(child->convertFrom(CGPoint{40, 50}, root.get()), (CGPoint{15, 15}));
    EXPECT_EQ(child->convert(CGRect{10, 10, 5, 5}, root.get()), (CGRect{30, 40, 10, 10}));
    child->setFrame({0, 0, 8, 4});
    EXPECT_EQ(child->position(), (CGPoint{0, 0}));
    EXPECT_EQ(child->bounds().size, (CGSize{8, 4}));
}

// Each geometryFlipped layer on the way up turns the orientation over, masks through the layer
// they mask; conversion mirrors what a flipped superlayer holds, as the compositor draws it.
TEST_F(CALayerTest, FlippedGeometryThroughTheSuperlayers) {
    auto root = CALayer::make();
    root->setBounds({0, 0, 100, 100});
    auto flipped = CALayer::make();
    flipped->setBounds({0, 10, 20, 20});
    flipped->setAnchorPoint({0, 0});
    flipped->setPosition({0, 10});
    flipped->setGeometryFlipped(true);
    root->addSublayer(flipped);
    auto child = CALayer::make();
    flipped->addSublayer(child);
    auto grandchild = CALayer::make();
    grandchild->setGeometryFlipped(true);
    child->addSublayer(grandchild);
    auto mask = CALayer::make();
    child->setMask(mask);
    // The count of flips starts from the screen's flipped space: root is true, flipped turns it to
    // false, child and its mask inherit that, and grandchild turns it back to true.
    EXPECT_TRUE(root->contentsAreFlipped());
    EXPECT_FALSE(flipped->contentsAreFlipped());
    EXPECT_FALSE(child->contentsAreFlipped());
    EXPECT_FALSE(mask->contentsAreFlipped());
    EXPECT_TRUE(grandchild->contentsAreFlipped());

    child->setBounds({0, 0, 4, 4});
    child->setAnchorPoint({0, 0});
    child->setPosition({0, 10}); // the flipped bounds' minY edge, at the bottom
    // The flipped layer covers y from 10 to 30 in the root, and its content is mirrored within
    // that span, so y lands at 40 - y. The child's origin at 10 goes to 30, and its point 4
    // higher, at 14, goes to 26.
    EXPECT_EQ(child->convert(CGPoint{0, 0}, root.get()), (CGPoint{0, 30}));
    EXPECT_EQ(child->convert(CGPoint{0, 4}, root.get()), (CGPoint{0, 26}));
    EXPECT_EQ(child->convertFrom(CGPoint{0, 26}, root.get()), (CGPoint{0, 4}));
    // The target is the flipped layer's own space, so the mirroring, which applies on leaving that
    // layer, does not happen: 10 + 4 = 14.
    EXPECT_EQ(child->convert(CGPoint{0, 4}, flipped.get()), (CGPoint{0, 14}));
    EXPECT_EQ(flipped->convert(CGPoint{0, 10}, root.get()), (CGPoint{0, 30}));
}

TEST_F(CALayerTest, LayoutRunsTopDownOverMarkedLayersAndMasks) {
    struct Recorder : CALayer {
        // The pointer is borrowed. The log is declared before the layers in the test body, so it
        // is destroyed after them.
        std::vector<std::string>* log;
        std::string tag;
        Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
        void layoutSublayers() override { log->push_back(tag); }
    };
    std::vector<std::string> log;
    auto root = std::make_shared<Recorder>(&log, "root");
    auto child = std::make_shared<Recorder>(&log, "child");
    auto mask = std::make_shared<Recorder>(&log, "mask");
    root->addSublayer(child);
    child->setMask(mask);
    mask->setBounds({0, 0, 5, 5});
    child->setNeedsLayout();
    root->layoutIfNeeded();
    // Only child is marked by name, yet all three run, once each: a layer comes before its
    // sublayers, and a mask after the layer it masks.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "child", "mask"}));
    log.clear();
    root->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
}

TEST_F(CALayerTest, ActionsRunOutsideDisabledTransactions) {
    struct Animated : CALayer {
        std::shared_ptr<CAAnimation> action(std::string_view key) const override {
            // Keys other than the custom one go to the base class, which supplies nothing for
            // opacity here, so setting it adds no animation.
            if (key != "currentFrame") return CALayer::action(key);
            auto animation = CABasicAnimation::make("currentFrame");
            // There is no presentation before the first render; fromValue then stays unset.
            if (auto p = presentation()) animation->fromValue = p->value("currentFrame");
            return animation;
        }
    };
    auto layer = std::make_shared<Animated>();
    layer->setOpacity(0.5f);
    EXPECT_TRUE(layer->animationKeys().empty());
    CATransaction::begin();
    CATransaction::setAnimationDuration(2);
    layer->setValue(10.0, "currentFrame");
    CATransaction::commit();
    ASSERT_NE(layer->animation("currentFrame"), nullptr);
    // The action sets no duration of its own, so it takes the 2 seconds of the transaction that
    // was open when the value was set.
    EXPECT_EQ(layer->animation("currentFrame")->duration, 2);
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    // The animation from the first transaction must go first; otherwise the null check below could
    // not tell whether the new write had added one.
    layer->removeAllAnimations();
    layer->setValue(20.0, "currentFrame");
    CATransaction::commit();
    EXPECT_EQ(layer->animation("currentFrame"), nullptr);
}

TEST_F(CALayerTest, ActionsDictionaryEntries) {
    auto layer = CALayer::make();
    auto fade = CABasicAnimation::make("opacity");
    // Adding a sublayer looks up the "sublayers" key, so the null entry is exercised by the
    // addSublayer call below.
    layer->setActions({{"opacity", fade}, {"sublayers", nullptr}});
    layer->setOpacity(0.5f);
    ASSERT_NE(layer->animation("opacity"), nullptr);
    EXPECT_EQ(layer->animation("opacity")->duration, CATransaction::kDefaultAnimationDuration);
    // A null entry means no action.
    layer->addSublayer(CALayer::make());
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"opacity"}));
}

TEST_F(CALayerTest, TransactionsNestAndFoldBeyondTheLimit) {
    // Going past the limit checks that folded levels are still counted, so each begin needs its
    // own commit.
    const std::size_t deep = CATransaction::kMaxNestedTransactions + 10;
    for (std::size_t i = 0; i < deep; ++i) CATransaction::begin();
    EXPECT_EQ(CATransaction::depth(), deep);
    CATransaction::setDisableActions(true);
    for (std::size_t i = 0; i < deep; ++i) CATransaction::commit();
    EXPECT_EQ(CATransaction::depth(), 0u);
    // The setting was made at the deepest level and must end with it, even though that level was
    // folded.
    EXPECT_FALSE(CATransaction::disableActions());
    // An unbalanced commit acts as a flush.
    CATransaction::commit();
    // The depth is unsigned, so counting below zero would wrap to a huge number instead of staying
    // at 0.
    EXPECT_EQ(CATransaction::depth(), 0u);
}

TEST_F(CALayerTest, AnimationCountIsBounded) {
    auto layer = CALayer::make();
    auto animation = CABasicAnimation::make("opacity");
    // The inclusive bound adds one animation more than the limit, each under its own key. The
    // oldest, "0", is dropped, leaving "1" in front. One object serves every round because add
    // stores copies.
    for (std::size_t i = 0; i <= CALayer::kMaxAnimations; ++i) {
        layer->add(animation, std::to_string(i));
    }
    const auto keys = layer->animationKeys();
    EXPECT_EQ(keys.size(), CALayer::kMaxAnimations);
    EXPECT_EQ(keys.front(), "1");
}

} // namespace
} // namespace tavelo
