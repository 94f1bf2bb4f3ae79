/*
 * Checks how trims, fills and strokes of a document become properties and animations of a
 * CAShapeLayer. The tests build an item from JSON, apply it to a fresh layer under a context whose
 * media clock is set beforehand, then read the layer's own values or, for animated parts, its
 * presentation at a later media time. Trims are also checked one step earlier, as the normalised
 * keyframes and path multiplier from which the stroke fractions follow. What Core Animation cannot
 * animate is looked for in the context's compatibility tracker.
 */
#include "tavelo/coreanimation/layers/StrokeAnimations.hpp"

#include "AnimationFixtures.hpp"
#include "ShapeFixtures.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "tavelo/model/GradientStroke.hpp"
#include "tavelo/model/Stroke.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavelo {
namespace {

// Media time, in seconds, at which the animations begin. At 30 frames a second, frame f is shown
// at 100 + f / 30.
constexpr double kMediaStart = 100;

// The clock is set on every call, before the context is made, so that a start time left by another
// test cannot shift the presentation times. A test that reads the tracker's issues has to keep the
// context it passed in.
LayerAnimationContext context(CompatibilityTracker::Mode mode = CompatibilityTracker::Mode::track) {
    MediaClock::set(kMediaStart);
    return test::makeContext(test::makeAnimation(0, 60, 30), mode).addingKeypathComponent("Layer");
}

// Seventeen significant digits bring a double back unchanged from the JSON text, and large values
// such as 1e300 stay short in exponent form.
std::string number(double value) {
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

// The arguments are spliced in as raw JSON, so each can be a plain number or an array of
// keyframes.
std::shared_ptr<const Trim> trim(const std::string& start, const std::string& end, const std::string& offset) {
    return test::shapeItemAs<Trim>("{'ty':'tm','s':{'k':" + start + "},'e':{'k':" + end + "},'o':{'k':" + offset +
                                   "}}");
}

std::shared_ptr<const Trim> trim(double start, double end, double offset) {
    return trim(number(start), number(end), number(offset));
}

// Drops the keyframe times and keeps the values in order; a constant group gives a list of one.
std::vector<double> values(const KeyframeGroup<TaveloVector1D>& group) {
    std::vector<double> result;
    for (const auto& keyframe : group.keyframes()) result.push_back(keyframe.value.value);
    return result;
}

TEST(TrimAnimationTest, NormalisedRanges) {
    struct Case {
        // Start and end are percentages of the path, the offset is in degrees, where 360 degrees
        // are 100 percent.
        double start, end, offset;
        double normalisedStart, normalisedEnd;
        int multiplier;
        // Fractions of the repeated path, as the layer takes them: the normalised percentage
        // divided by 100 times the multiplier.
        double strokeStart, strokeEnd;
    };
    // Take 0, 100 and 90: the offset is 90 / 360 = 25 percent, so the range is 25 to 125. It runs
    // past the end of the path, which must then be laid down twice, and the fractions become 25 /
    // 200 = 0.125 and 125 / 200 = 0.625. A negative range is first moved up by whole turns: -25 to
    // 25 becomes 75 to 125.
    const Case cases[] = {
        {0, 100, 0, 0, 100, 1, 0, 1},
        {0, 50, 90, 25, 75, 1, 0.25, 0.75},
        {0, 100, 90, 25, 125, 2, 0.125, 0.625},
        {0, 50, -90, 75, 125, 2, 0.375, 0.625},
        {80, 20, 0, 20, 80, 1, 0.2, 0.8},
        // Past a whole turn: the range lies in the third and fourth copies of five.
        {0, 50, 720, 200, 250, 5, 0.4, 0.5},
        // Turned back onto the start of the path: a range of nothing, not 0 / 0.
        {25, 25, -90, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(number(c.start) + " " + number(c.end) + " " + number(c.offset));
        const auto item = trim(c.start, c.end, c.offset);
        const TrimKeyframes keyframes = caTrimKeyframes(*item, context());
        EXPECT_EQ(values(keyframes.start), std::vector<double>{c.normalisedStart});
        EXPECT_EQ(values(keyframes.end), std::vector<double>{c.normalisedEnd});
        EXPECT_EQ(keyframes.pathMultiplier, c.multiplier);

        const auto layer = CAShapeLayer::make();
        EXPECT_EQ(addTrimAnimations(*layer, *item, context()), c.multiplier);
        EXPECT_DOUBLE_EQ(layer->strokeStart(), c.strokeStart);
        EXPECT_DOUBLE_EQ(layer->strokeEnd(), c.strokeEnd);
    }
}

// The multiplier says how often the path is repeated, so an enormous offset or end must not turn
// into an enormous path. The exact result does not matter here, just its bounds.
TEST(TrimAnimationTest, HugeValuesStayBounded) {
    for (const auto& [start, end, offset] :
         {std::tuple{0.0, 50.0, 1e300}, std::tuple{0.0, 1e300, 0.0}, std::tuple{-1e300, 50.0, 10.0},
          std::tuple{0.0, 50.0, -1e300}}) {
        const auto item = trim(start, end, offset);
        const auto layer = CAShapeLayer::make();
        const int multiplier = addTrimAnimations(*layer, *item, context());
        EXPECT_GE(multiplier, 0);
        EXPECT_LE(multiplier, kMaxTrimPathMultiplier);
        for (const CGFloat fraction : {layer->strokeStart(), layer->strokeEnd()}) {
            // Both comparisons are false for NaN, so this also catches a fraction that is not a
            // number.
            EXPECT_TRUE(fraction >= 0 && fraction <= 1) << fraction;
        }
    }
    // The edge cases of the division: NaN and a multiplier of zero give 0, and infinity is clamped
    // to 1.
    EXPECT_EQ(trimFraction(std::nan(""), 1), 0);
    EXPECT_EQ(trimFraction(0, 0), 0);
    EXPECT_EQ(trimFraction(std::numeric_limits<double>::infinity(), 2), 1);
}

// Start runs from 0 to 100 while end runs from 100 to 0, so neither comes first throughout. The
// pair is therefore sorted at each keyframe: (0, 100) stays, (100, 0) is swapped, and both give
// the range 0 to 100.
TEST(TrimAnimationTest, CrossingStartAndEndAreOrderedAtEveryKeyframe) {
    const auto item = trim("[{'t':0,'s':[0]},{'t':30,'s':[100]}]", "[{'t':0,'s':[100]},{'t':30,'s':[0]}]", "0");
    EXPECT_FALSE(startIsAlwaysBeforeEnd(*item->start, *item->end));
    EXPECT_FALSE(startIsAlwaysBeforeEnd(*item->end, *item->start));
    const TrimKeyframes keyframes = caTrimKeyframes(*item, context());
    EXPECT_EQ(values(keyframes.start), (std::vector<double>{0, 0}));
    EXPECT_EQ(values(keyframes.end), (std::vector<double>{100, 100}));
}

// The offset has two keyframes, yet both are zero, so start keeps its single value 10 and end its
// own 20 and 90.
TEST(TrimAnimationTest, AnAllZeroOffsetIsNoOffset) {
    const auto item = trim("10", "[{'t':0,'s':[20]},{'t':30,'s':[90]}]", "[{'t':0,'s':[0]},{'t':30,'s':[0]}]");
    const TrimKeyframes keyframes = caTrimKeyframes(*item, context());
    EXPECT_EQ(keyframes.pathMultiplier, 1);
    EXPECT_EQ(values(keyframes.start), std::vector<double>{10});
    EXPECT_EQ(values(keyframes.end), (std::vector<double>{20, 90}));
}

// The offset of 90 degrees adds 25 percent, so the end moves from 25 to 75 while the start rests
// at 25. The range stays within one turn and needs no second copy. Frame 15 is halfway, at 0.5,
// and frame 45 lies after the last keyframe, where the end value holds.
TEST(TrimAnimationTest, AnimatedEndOnThePresentation) {
    const auto item = trim("0", "[{'t':0,'s':[0]},{'t':30,'s':[50]}]", "90");
    const auto layer = CAShapeLayer::make();
    EXPECT_EQ(addTrimAnimations(*layer, *item, context()), 1);
    const auto at = [&](double frame) {
        return std::static_pointer_cast<CAShapeLayer>(layer->presentation(kMediaStart + frame / 30));
    };
    EXPECT_NEAR(at(0)->strokeStart(), 0.25, 1e-6);
    EXPECT_NEAR(at(0)->strokeEnd(), 0.25, 1e-6);
    EXPECT_NEAR(at(15)->strokeEnd(), 0.5, 1e-6);
    EXPECT_NEAR(at(45)->strokeEnd(), 0.75, 1e-6);
}

TEST(FillAnimationTest, RulesColourAndOpacity) {
    for (const auto& [rule, expected] : {std::pair{0, kCAFillRuleNonZero}, std::pair{1, kCAFillRuleNonZero},
                                         std::pair{2, kCAFillRuleEvenOdd}}) {
        const auto fill = test::shapeItemAs<Fill>("{'ty':'fl','o':{'k':50},'c':{'k':[1,0,0,1]},'r':" +
                                                  std::to_string(rule) + "}");
        const auto layer = CAShapeLayer::make();
        // A new shape layer has an opaque black fill; clearing it shows that the colour found
        // below was set by the call.
        layer->setFillColor(nullptr);
        addFillAnimations(*layer, *fill, context());
        EXPECT_EQ(layer->fillRule(), expected) << rule;
        ASSERT_TRUE(layer->fillColor());
        EXPECT_EQ(layer->fillColor()->components(), (std::vector<CGFloat>{1, 0, 0, 1}));
        EXPECT_FLOAT_EQ(layer->opacity(), 0.5f);
    }
}

TEST(StrokeAnimationTest, JoinsCapsAndWidths) {
    struct Case {
        int cap, join;
        std::string_view lineCap, lineJoin;
    };
    // Values 0 and 1 give the same cap and join, so a document that leaves them at zero is drawn
    // as butt and miter.
    const Case cases[] = {{0, 0, kCALineCapButt, kCALineJoinMiter},  {1, 1, kCALineCapButt, kCALineJoinMiter},
                          {2, 2, kCALineCapRound, kCALineJoinRound}, {3, 3, kCALineCapSquare, kCALineJoinBevel}};
    for (const Case& c : cases) {
        const auto stroke = test::shapeItemAs<Stroke>("{'ty':'st','o':{'k':80},'c':{'k':[0,0,1,1]},'w':{'k':6},'lc':" +
                                                      std::to_string(c.cap) + ",'lj':" + std::to_string(c.join) +
                                                      ",'ml':7}");
        const auto layer = CAShapeLayer::make();
        addStrokeAnimations(*layer, *stroke, context());
        EXPECT_EQ(layer->lineCap(), c.lineCap) << c.cap;
        EXPECT_EQ(layer->lineJoin(), c.lineJoin) << c.join;
        EXPECT_EQ(layer->miterLimit(), 7);
        EXPECT_EQ(layer->lineWidth(), 6);
        EXPECT_FLOAT_EQ(layer->opacity(), 0.8f);
        ASSERT_TRUE(layer->strokeColor());
        EXPECT_EQ(layer->strokeColor()->components(), (std::vector<CGFloat>{0, 0, 1, 1}));
    }
}

TEST(StrokeAnimationTest, AGradientStrokeHasNoColour) {
    const auto stroke = test::shapeItemAs<GradientStroke>(
        "{'ty':'gs','o':{'k':100},'s':{'k':[0,0]},'e':{'k':[10,0]},'t':1,'w':{'k':2},'lc':1,'lj':3,'ml':8,"
        "'g':{'p':2,'k':{'k':[0,1,0,0,1,0,0,1]}},'d':[{'n':'d','v':{'k':4}},{'n':'g','v':{'k':2}},"
        "{'n':'o','v':{'k':1}}]}");
    const auto layer = CAShapeLayer::make();
    addStrokeAnimations(*layer, *stroke, context());
    // No colour is set or animated for a gradient, while the width, dashes and phase are applied
    // as for a plain stroke. The "d" and "g" entries form the pattern 4, 2 and the "o" entry gives
    // the phase.
    EXPECT_FALSE(layer->strokeColor());
    EXPECT_FALSE(layer->animation("strokeColor"));
    EXPECT_EQ(layer->lineWidth(), 2);
    EXPECT_EQ(layer->lineDashPattern(), (std::vector<CGFloat>{4, 2}));
    EXPECT_EQ(layer->lineDashPhase(), 1);
}

TEST(StrokeAnimationTest, DashPatterns) {
    const auto stroked = [](const std::string& dashes, const LayerAnimationContext& ctx) {
        const auto stroke = test::shapeItemAs<Stroke>("{'ty':'st','o':{'k':100},'c':{'k':[0,0,1,1]},'w':{'k':3},'d':[" +
                                                      dashes + "]}");
        const auto layer = CAShapeLayer::make();
        addStrokeAnimations(*layer, *stroke, ctx);
        return layer;
    };
    // Zero lengths make no pattern, but the phase still applies.
    const auto zero = stroked("{'n':'d','v':{'k':0}},{'n':'g','v':{'k':0}},{'n':'o','v':{'k':5}}", context());
    EXPECT_TRUE(zero->lineDashPattern().empty());
    EXPECT_EQ(zero->lineDashPhase(), 5);

    // An animated length: one issue, and its first keyframe.
    const auto ctx = context();
    // The context is held in a variable so that its tracker can be read after the call.
    const auto animated =
        stroked("{'n':'d','v':{'k':[{'t':0,'s':[8]},{'t':30,'s':[2]}]}},{'n':'g','v':{'k':3}}", ctx);
    EXPECT_EQ(animated->lineDashPattern(), (std::vector<CGFloat>{8, 3}));
    ASSERT_EQ(ctx.compatibilityTracker->issues().size(), 1u);
    EXPECT_EQ(ctx.compatibilityTracker->issues()[0].message,
              "The Core Animation rendering engine does not support animating multiple keyframes for stroke "
              "dashPattern values, due to limitations of Core Animation.");
    // In abort mode the same animated length throws instead of being recorded.
    EXPECT_THROW(stroked("{'n':'d','v':{'k':[{'t':0,'s':[8]},{'t':30,'s':[2]}]}}", context(CompatibilityTracker::Mode::abort)),
                 CompatibilityTracker::Error);

    // An animated phase moves the dashes.
    const auto phased = stroked("{'n':'d','v':{'k':4}},{'n':'o','v':{'k':[{'t':0,'s':[0]},{'t':30,'s':[12]}]}}",
                                context());
    // Half a second is frame 15, midway between the phases 0 and 12.
    const auto at15 = std::static_pointer_cast<CAShapeLayer>(phased->presentation(kMediaStart + 0.5));
    EXPECT_NEAR(at15->lineDashPhase(), 6, 1e-6);
}

} // namespace
} // namespace tavelo
