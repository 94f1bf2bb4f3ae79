/*
 * Checks where a layout pass puts the root layer of an animation view and which layer animations
 * that pass adds. A typical test builds a view over the 100 by 100 square, sets bounds, content
 * mode or a viewport, runs layout, and then reads the root's position and transform. A LayerLog
 * created for the view collects warnings and failures, so refused input is checked by its message
 * count as well as by geometry. Later tests attach an animation to the view's animation layer, or
 * count opacity reads, to see what a pass does beyond moving the root.
 */
#include "AnimationViewTestSupport.hpp"

#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CAKeyframeAnimation.hpp"
#include "tavelo/dynamic/FloatValueProvider.hpp"

#include <cmath>
#include <limits>

namespace tavelo::test {
namespace {

// Stands in for sizes and origins that layout must refuse, in the viewport and the bounds tests
// below.
constexpr CGFloat kInfinity = std::numeric_limits<CGFloat>::infinity();

// Leaves z at 1, so that comparing whole matrices checks the two in-plane factors and nothing else
// changes.
CATransform3D scale(CGFloat sx, CGFloat sy) { return CATransform3DMakeScale(sx, sy, 1); }

// The mode is a plain integer rather than UIViewContentMode, so that a table can also hold 13,
// which the view reports as unsupported.
struct ModeCase {
    const char* name;
    std::int64_t mode;
    CGPoint position;
    CATransform3D transform;
};

// Lays the 100 by 100 square out in `bounds` under every mode of `cases`.
void expectPlacements(const CGRect& bounds, std::initializer_list<ModeCase> cases) {
    // A new log and view for each case keep one mode's failure or leftover transform from counting
    // against the next.
    for (const auto& c : cases) {
        LayerLog log;
        const auto view = makeView(kHundredSquare, Engine::mainThread, log);
        view->setBounds(bounds);
        view->setContentMode(static_cast<UIViewContentMode>(c.mode));
        view->layoutIfNeeded();
        const auto root = rootOf(*view);
        EXPECT_EQ(root->position(), c.position) << c.name;
        EXPECT_EQ(root->transform(), c.transform) << c.name;
        // Mode 13 must be placed and also reported; the supported modes must stay silent.
        EXPECT_EQ(log.failures.size(), c.mode == 13 ? 1u : 0u) << c.name;
    }
}

// With a 100 square in 200 by 100 bounds the factors are 200/100 = 2 and 100/100 = 1. Fill takes
// both, aspect fit the smaller and aspect fill the larger. The other modes keep the identity and
// only move the centre: left gives x = 50, half the square, and right gives 200 - 50 = 150.
TEST(AnimationViewLayout, EveryContentModePlacesTheRoot) {
    expectPlacements(CGRect(0, 0, 200, 100), {
                                                 {"scaleToFill", 0, {100, 50}, scale(2, 1)},
                                                 {"scaleAspectFit", 1, {100, 50}, scale(1, 1)},
                                                 {"scaleAspectFill", 2, {100, 50}, scale(2, 2)},
                                                 {"redraw", 3, {50, 50}, CATransform3DIdentity},
                                                 {"center", 4, {100, 50}, CATransform3DIdentity},
                                                 {"top", 5, {100, 50}, CATransform3DIdentity},
                                                 {"bottom", 6, {100, 50}, CATransform3DIdentity},
                                                 {"left", 7, {50, 50}, CATransform3DIdentity},
                                                 {"right", 8, {150, 50}, CATransform3DIdentity},
                                                 {"topLeft", 9, {50, 50}, CATransform3DIdentity},
                                                 {"topRight", 10, {150, 50}, CATransform3DIdentity},
                                                 {"bottomLeft", 11, {50, 50}, CATransform3DIdentity},
                                                 {"bottomRight", 12, {150, 50}, CATransform3DIdentity},
                                                 {"unsupported 13, as topLeft", 13, {50, 50}, CATransform3DIdentity},
                                             });
}

// The centre is 10 + 200/2 = 110 across and 20 + 300/2 = 170 down. The right edge gives 10 + 200 -
// 50 = 160 and the bottom edge 20 + 300 - 50 = 270. Left and top stay at 50, half the square's
// size, without the origin added, and redraw ignores the bounds altogether. The factors are 2 and
// 3, so fit and fill differ here too.
TEST(AnimationViewLayout, TheBoundsOriginMovesEveryBoundsBasedPosition) {
    // Taller than wide, so that every mode lands somewhere of its own.
    expectPlacements(CGRect(10, 20, 200, 300), {
                                                   {"scaleToFill", 0, {110, 170}, scale(2, 3)},
                                                   {"scaleAspectFit", 1, {110, 170}, scale(2, 2)},
                                                   {"scaleAspectFill", 2, {110, 170}, scale(3, 3)},
                                                   {"redraw", 3, {50, 50}, CATransform3DIdentity},
                                                   {"center", 4, {110, 170}, CATransform3DIdentity},
                                                   {"top", 5, {110, 50}, CATransform3DIdentity},
                                                   {"bottom", 6, {110, 270}, CATransform3DIdentity},
                                                   {"left", 7, {50, 170}, CATransform3DIdentity},
                                                   {"right", 8, {160, 170}, CATransform3DIdentity},
                                                   {"topLeft", 9, {50, 50}, CATransform3DIdentity},
                                                   {"topRight", 10, {160, 50}, CATransform3DIdentity},
                                                   {"bottomLeft", 11, {50, 270}, CATransform3DIdentity},
                                                   {"bottomRight", 12, {160, 270}, CATransform3DIdentity},
                                               });
}

// Two layout passes run with the same unsupported mode, and the message must come twice: the
// report is not held back after the first time.
TEST(AnimationViewLayout, AnUnsupportedModeIsReportedOncePerPass) {
    LayerLog log;
    const auto view = makeView(kHundredSquare, Engine::mainThread, log);
    view->setBounds(CGRect(0, 0, 200, 100));
    view->setContentMode(static_cast<UIViewContentMode>(13));
    view->layoutIfNeeded();
    layOut(*view);
    // Asserted rather than expected, because the next line indexes into the list.
    ASSERT_EQ(log.failures.size(), 2u);
    EXPECT_EQ(log.failures[0], "unsupported contentMode: 13");
}

// Both factors are 0/100 = 0, so the smaller and the larger agree and the two modes collapse the
// root in the plane while z keeps its factor of 1.
TEST(AnimationViewLayout, ZeroBoundsScaleTheAspectModesToZero) {
    for (const auto mode : {UIViewContentMode::scaleAspectFit, UIViewContentMode::scaleAspectFill}) {
        LayerLog log;
        const auto view = makeView(kHundredSquare, Engine::mainThread, log);
        view->setBounds(CGRect());
        view->setContentMode(mode);
        view->layoutIfNeeded();
        EXPECT_EQ(rootOf(*view)->transform(), scale(0, 0)) << static_cast<int>(mode);
    }
}

// A 50 by 50 viewport in 100 by 100 bounds is enlarged by 100/50 = 2. Its centre (25, 25) lies 25
// short of the square's centre (50, 50) on both axes, so the root is shifted by 25 in its own
// units to bring the viewport's centre to the middle.
TEST(AnimationViewLayout, TheViewportCentreLandsOnTheViewsCentre) {
    LayerLog log;
    const auto view = makeView(kHundredSquare, Engine::mainThread, log);
    view->setBounds(CGRect(0, 0, 100, 100));
    // The content mode no longer matters.
    view->setContentMode(UIViewContentMode::bottomRight);
    view->setViewportFrame(CGRect(0, 0, 50, 50));
    view->layoutIfNeeded();
    const auto root = rootOf(*view);
    EXPECT_EQ(root->position(), CGPoint(50, 50));
    // CATransform3DTranslate shifts before the scale takes effect, so the 25 is itself doubled and
    // m41 becomes 50.
    EXPECT_EQ(root->transform(), CATransform3DTranslate(scale(2, 2), 25, 25, 0));
    EXPECT_EQ(root->transform().m41, 50);
    // Traces the same result through the layer tree: (25, 25) is -25 from the anchor, the shift
    // makes it 0, scaling keeps it 0, and the position adds 50.
    EXPECT_EQ(root->convert(CGPoint(25, 25), view->layer().get()), CGPoint(50, 50));
    EXPECT_TRUE(log.warnings.empty());
}

// Layout must tolerate a view that has no root layer at all, and must leave a root alone when its
// animation has no width or no height.
TEST(AnimationViewLayout, WithoutAnAnimationOrARootNothingMoves) {
    LayerLog log;
    const auto empty = TaveloAnimationView::make(configurationFor(RenderingEngineOption::mainThread), log.logger());
    empty->setBounds(CGRect(0, 0, 200, 100));
    layOut(*empty);
    EXPECT_EQ(rootOf(*empty), nullptr);

    // An animation without a size: every scale would divide by zero, so the root stays as built.
    for (const char* document : {R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":0,"h":100,"layers":[]})",
                                 R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":100,"h":0,"layers":[]})"}) {
        const auto view = makeView(document, Engine::mainThread, log);
        const auto root = rootOf(*view);
        // Taken before the first layout with real bounds, so it is the position the root was built
        // with.
        const CGPoint before = root->position();
        for (const auto mode :
             {UIViewContentMode::scaleToFill, UIViewContentMode::scaleAspectFit, UIViewContentMode::scaleAspectFill}) {
            view->setBounds(CGRect(0, 0, 200, 100));
            view->setContentMode(mode);
            view->layoutIfNeeded();
            EXPECT_EQ(root->position(), before) << document;
            EXPECT_EQ(root->transform(), CATransform3DIdentity) << document;
        }
    }
}

// An unusable viewport must not reach the scale computation. Size and origin both count: zero,
// negative, infinite and NaN sizes are refused, and so is an infinite origin with a good size. The
// fallback shows as scale (2, 1), which is what scaleToFill gives for the square in 200 by 100
// bounds.
TEST(AnimationViewLayout, AViewportWithoutASizeIsWarnedAndTheContentModeApplies) {
    const struct {
        const char* name;
        CGRect viewport;
    } cases[] = {{"zero width", CGRect(0, 0, 0, 50)},
                 {"zero height", CGRect(0, 0, 50, 0)},
                 {"negative width", CGRect(0, 0, -50, 50)},
                 {"infinite height", CGRect(0, 0, 50, kInfinity)},
                 {"not a number", CGRect(0, 0, std::nan(""), 50)},
                 {"infinite origin", CGRect(kInfinity, 0, 50, 50)}};
    for (const auto& c : cases) {
        LayerLog log;
        const auto view = makeView(kHundredSquare, Engine::mainThread, log);
        view->setBounds(CGRect(0, 0, 200, 100));
        view->setContentMode(UIViewContentMode::scaleToFill);
        view->setViewportFrame(c.viewport);
        view->layoutIfNeeded();
        EXPECT_EQ(rootOf(*view)->transform(), scale(2, 1)) << c.name;
        EXPECT_EQ(log.warnings.size(), 1u) << c.name;
    }
}

// A good pass comes first, so there is a real placement to preserve. The second pass gets an
// infinite width or an infinite origin and must change neither position nor transform; the single
// warning belongs to that second pass.
TEST(AnimationViewLayout, BoundsThatAreNotFiniteLeaveTheRootAsItWas) {
    for (const CGRect bounds : {CGRect(0, 0, kInfinity, 100), CGRect(kInfinity, 0, 100, 100)}) {
        LayerLog log;
        const auto view = makeView(kHundredSquare, Engine::mainThread, log);
        view->setBounds(CGRect(0, 0, 200, 100));
        view->layoutIfNeeded();
        const auto root = rootOf(*view);
        const CGPoint position = root->position();
        const CATransform3D transform = root->transform();
        view->setBounds(bounds);
        view->layoutIfNeeded();
        EXPECT_EQ(root->position(), position);
        EXPECT_EQ(root->transform(), transform);
        EXPECT_EQ(log.warnings.size(), 1u);
    }
}

// Shared pointers compare by address, so the curve is created once and handed out again. The check
// that a layout animation took over the carried timing function relies on this one instance.
const std::shared_ptr<const CAMediaTimingFunction>& easeIn() {
    static const auto function = CAMediaTimingFunction::named(kCAMediaTimingFunctionEaseIn);
    return function;
}

// A 0.5 second bounds animation with an ease-in curve, for the view's animation layer.
std::shared_ptr<CAAnimation> carriedAnimation(bool basic) {
    // Held through the common base type, which has the timing fields, so that both kinds get the
    // same duration and curve and differ in kind alone.
    std::shared_ptr<CAPropertyAnimation> animation;
    if (basic) {
        animation = CABasicAnimation::make("bounds");
    } else {
        animation = CAKeyframeAnimation::make("bounds");
    }
    animation->duration = 0.5;
    animation->timingFunction = easeIn();
    return animation;
}

// Layout animations need both the view's flag and an animation already on its animation layer. The
// three cases are both together and each one without the other. The first layout uses the mode the
// view starts with and gives scale (1, 1), the starting value that the animated case must report
// after the change to scaleToFill.
TEST(AnimationViewLayout, ALayerAnimationIsFollowedOnlyWhenAskedFor) {
    const struct {
        const char* name;
        bool animate;
        bool carried;
        bool animated;
    } cases[] = {{"asked, carried", true, true, true},
                 {"not asked, carried", false, true, false},
                 {"asked, nothing carried", true, false, false}};
    for (const auto& c : cases) {
        LayerLog log;
        const auto view = makeView(kHundredSquare, Engine::mainThread, log);
        view->setBounds(CGRect(0, 0, 200, 100));
        view->layoutIfNeeded();
        const auto root = rootOf(*view);
        // The two anchor points differ from each other, so a copy from the animation layer to the
        // root cannot go unnoticed.
        root->setAnchorPoint(CGPoint(0.25, 0.25));
        view->taveloAnimationLayer()->setAnchorPoint(CGPoint(0.75, 0.5));
        view->setAnimateLayoutChangesWithCurrentCoreAnimationContext(c.animate);
        if (c.carried) view->taveloAnimationLayer()->add(carriedAnimation(true), "resize");
        view->setContentMode(UIViewContentMode::scaleToFill);
        view->layoutIfNeeded();

        // The model values move either way.
        EXPECT_EQ(root->position(), CGPoint(100, 50)) << c.name;
        EXPECT_EQ(root->transform(), scale(2, 1)) << c.name;
        // The cast gives null when there is no animation under the key and also when it is of
        // another kind, so the null checks below cover both.
        const auto position = std::dynamic_pointer_cast<CABasicAnimation>(root->animation("LayoutPositionAnimation"));
        const auto transform = std::dynamic_pointer_cast<CABasicAnimation>(root->animation("LayoutTransformAnimation"));
        EXPECT_EQ(position != nullptr, c.animated) << c.name;
        EXPECT_EQ(transform != nullptr, c.animated) << c.name;
        // The anchor point follows the animation layer's on the animated path only.
        EXPECT_EQ(root->anchorPoint(), c.animated ? CGPoint(0.75, 0.5) : CGPoint(0.25, 0.25)) << c.name;
        // The pointers are null in the other cases, and the checks below dereference them.
        if (!c.animated) continue;
        EXPECT_EQ(position->keyPath, "position") << c.name;
        // Both ends are (100, 50) because the centre of the bounds does not move between the two
        // modes; the position animation is added all the same.
        EXPECT_EQ(position->fromValue, CAValue(CGPoint(100, 50))) << c.name;
        EXPECT_EQ(position->toValue, CAValue(CGPoint(100, 50))) << c.name;
        EXPECT_EQ(transform->keyPath, "transform") << c.name;
        EXPECT_EQ(transform->fromValue, CAValue(scale(1, 1))) << c.name;
        EXPECT_EQ(transform->toValue, CAValue(scale(2, 1))) << c.name;
        // The timing is the carried animation's.
        EXPECT_EQ(transform->duration, 0.5) << c.name;
        EXPECT_EQ(transform->timingFunction, easeIn()) << c.name;
        EXPECT_EQ(position->duration, 0.5) << c.name;
        // The from and to values are full transforms, not offsets to be summed with the model
        // value.
        EXPECT_FALSE(transform->additive) << c.name;
        EXPECT_TRUE(transform->removedOnCompletion) << c.name;
    }
}

// A keyframe animation is followed but not used as the pattern for the timing: the root still gets
// a basic transform animation, with a duration other than the carried 0.5. The flag is left as
// makeView delivers it, so this also relies on following being on without asking.
TEST(AnimationViewLayout, AnAnimationThatIsNotBasicGivesNewLayoutAnimations) {
    LayerLog log;
    const auto view = makeView(kHundredSquare, Engine::mainThread, log);
    view->setBounds(CGRect(0, 0, 200, 100));
    view->taveloAnimationLayer()->add(carriedAnimation(false), "resize");
    view->setContentMode(UIViewContentMode::scaleToFill);
    view->layoutIfNeeded();
    const auto transform =
        std::dynamic_pointer_cast<CABasicAnimation>(rootOf(*view)->animation("LayoutTransformAnimation"));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->keyPath, "transform");
    EXPECT_NE(transform->duration, 0.5);
    EXPECT_EQ(transform->toValue, CAValue(scale(2, 1)));
}

// Counts how often the solid's opacity is read: the main-thread root reads it on every forced
// display update, and no tick runs between the layout passes below.
struct OpacityReads {
    // Grows for as long as the view lives, so tests compare differences and not totals.
    int count = 0;

    // The provider captures this object's address, so the counter must not be copied or moved away
    // while the view can still read the opacity.
    void install(TaveloAnimationView& view) {
        view.setValueProvider(std::make_shared<FloatValueProvider>([this](CGFloat) {
                                  ++count;
                                  return CGFloat(100);
                              }),
                              AnimationKeypath("Solid.Transform.Opacity"));
    }
};

// Crosses redraw and center with and without a viewport. A viewport takes over the placement, but
// the redraw mode must still force its update.
TEST(AnimationViewLayout, TheRedrawModeForcesADisplayUpdateOnEveryPass) {
    const struct {
        const char* name;
        UIViewContentMode mode;
        std::optional<CGRect> viewport;
        bool redraws;
    } cases[] = {{"redraw", UIViewContentMode::redraw, std::nullopt, true},
                 {"redraw with a viewport", UIViewContentMode::redraw, CGRect(0, 0, 50, 50), true},
                 {"center", UIViewContentMode::center, std::nullopt, false},
                 {"center with a viewport", UIViewContentMode::center, CGRect(0, 0, 50, 50), false}};
    for (const auto& c : cases) {
        LayerLog log;
        const auto view = makeView(kHundredSquare, Engine::mainThread, log);
        OpacityReads reads;
        reads.install(*view);
        view->setBounds(CGRect(0, 0, 200, 100));
        view->setContentMode(c.mode);
        if (c.viewport) view->setViewportFrame(*c.viewport);
        view->layoutIfNeeded();
        // Reads made while installing the provider and during the first layout are left out by
        // starting from here.
        int before = reads.count;
        layOut(*view);
        const int first = reads.count - before;
        before = reads.count;
        layOut(*view);
        EXPECT_EQ(first > 0, c.redraws) << c.name;
        // A second pass must cost as many reads as the first: again some for redraw, and zero for
        // center.
        EXPECT_EQ(reads.count - before, first) << c.name;
    }
}

} // namespace
} // namespace tavelo::test
