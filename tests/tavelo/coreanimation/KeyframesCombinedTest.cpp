/*
 * Drives Keyframes::combined with small one-dimensional groups and checks the keyframes that come
 * out. Most tests pass a combiner that adds its inputs, so a result tells which inputs were read
 * together. The groups decide the route: constants fold into one keyframe, groups with equal
 * timing are combined keyframe by keyframe, and others are sampled ten times a frame into hold
 * keyframes. The boolean before the combiner forces sampling even where the timing agrees. The
 * other tests cover a combiner that throws, lists of groups and the cap on the number of samples.
 */
#include "tavelo/coreanimation/animations/Keyframes+combined.hpp"

#include "AnimationFixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace tavelo {
namespace {

using Mode = CompatibilityTracker::Mode;
using V1 = TaveloVector1D;

// Both in tangents stay empty, so a keyframe made without the last two arguments has no tangents
// and its segment is linear.
Keyframe<V1> key(double value, CGFloat time, bool hold = false, std::optional<TaveloVector2D> out = {},
                 std::optional<TaveloVector3D> spatialOut = {}) {
    return Keyframe<V1>(V1(value), time, hold, std::nullopt, out, std::nullopt, spatialOut);
}

// Adding keeps the origin of a result readable: 111 from inputs 1, 10 and 100 means that the three
// were read at the same keyframe.
const auto sum = [](const V1& a, const V1& b, const V1& c) { return V1(a.value + b.value + c.value); };

// Built once and shared by the tests that read no issues. The test of the cap makes its own
// contexts, because it counts what the tracker has collected.
const LayerAnimationContext& context() {
    static const auto made = test::makeContext(test::makeAnimation(0, 60, 30)).addingKeypathComponent("L");
    return made;
}

std::vector<CGFloat> times(const KeyframeGroup<V1>& group) {
    std::vector<CGFloat> result;
    for (const auto& k : group.keyframes()) result.push_back(k.time);
    return result;
}

TEST(KeyframesCombinedTest, ConstantGroupsGiveOneKeyframe) {
    // The first group carries a time, tangents and an expression, to show what survives. The
    // result is its keyframe with the value replaced by 1 + 2 + 3 = 6, while the expression is not
    // passed on.
    const KeyframeGroup<V1> a(
        {Keyframe<V1>(V1(1), 5, false, TaveloVector2D(0.1, 0.2), TaveloVector2D(0.3, 0.4), std::nullopt, std::nullopt)},
        "expression");
    const auto combined =
        Keyframes::combined(context(), false, sum, a, KeyframeGroup<V1>(V1(2)), KeyframeGroup<V1>(V1(3)));
    ASSERT_EQ(combined.keyframes().size(), 1u);
    EXPECT_EQ(combined.keyframes()[0], a.keyframes()[0].withValue(V1(6)));
    EXPECT_FALSE(combined.unsupportedAfterEffectsExpression());
}

TEST(KeyframesCombinedTest, AlignedWhenTheAnimatedGroupsShareTheirTiming) {
    const TaveloVector2D ease(0.3, 0.7);
    // Times and easing agree, but the spatial tangents differ on purpose: they do not stop the
    // groups from being combined keyframe by keyframe.
    const KeyframeGroup<V1> first({key(1, 0, false, ease, TaveloVector3D(1, 2, 3)), key(2, 30)});
    const KeyframeGroup<V1> second({key(10, 0, false, ease, TaveloVector3D(9, 9, 9)), key(20, 30)});
    // The constant has no timing to compare and adds 100 to both keyframes: 1 + 10 + 100 and 2 +
    // 20 + 100.
    const auto combined = Keyframes::combined(context(), false, sum, first, second, KeyframeGroup<V1>(V1(100)));
    ASSERT_EQ(times(combined), (std::vector<CGFloat>{0, 30}));
    EXPECT_EQ(combined.keyframes()[0].value, V1(111));
    EXPECT_EQ(combined.keyframes()[1].value, V1(122));
    // The spatial tangents of the first animated group.
    EXPECT_EQ(combined.keyframes()[0].spatialOutTangent(), TaveloVector3D(1, 2, 3));
    EXPECT_EQ(combined.keyframes()[0].outTangent(), ease);
}

TEST(KeyframesCombinedTest, SampledEveryTenthOfAFrameOtherwise) {
    // The times agree here, but the second group has no out tangent. That alone rules out
    // combining keyframe by keyframe, as one easing cannot describe both curves.
    const KeyframeGroup<V1> first({key(0, 0, false, TaveloVector2D(0.3, 0.7)), key(30, 30)});
    const KeyframeGroup<V1> second({key(0, 0), key(30, 30)});
    const auto combined = Keyframes::combined(context(), false, sum, first, second, KeyframeGroup<V1>(V1(0)));
    // 30 frames at a step of 0.1 give the samples 0 to 299. The end is exclusive: the last sample
    // lies at 29.9.
    ASSERT_EQ(combined.keyframes().size(), 300u);
    EXPECT_EQ(combined.keyframes().front().time, 0);
    // The comparison is exact, so the time has to come from the index with a single rounding.
    // Adding 0.1 over and over would drift away from it.
    EXPECT_EQ(combined.keyframes().back().time, std::fma(299.0, 0.1, 0.0));
    for (const auto& k : combined.keyframes()) {
        EXPECT_TRUE(k.isHold);
        EXPECT_FALSE(k.hasTangents());
    }
    // Sample 150 lies at frame 15, where the linear group gives 15 and the eased one is read
    // through the interpolator.
    EXPECT_NEAR(combined.keyframes()[150].value.value, 15 + KeyframeInterpolator<V1>(first.keyframes()).value(15).value,
                1e-12);

    // The same group three times has equal timing, so the true flag is what leads to sampling. The
    // range starts at the first keyframe, not at 0: (30 - 10) / 0.1 = 200 samples.
    const KeyframeGroup<V1> later({key(0, 10), key(1, 30)});
    const auto always = Keyframes::combined(context(), true, sum, later, later, later);
    ASSERT_EQ(always.keyframes().size(), 200u);
    EXPECT_EQ(always.keyframes().front().time, 10);
    EXPECT_EQ(always.keyframes().back().time, std::fma(199.0, 0.1, 10.0));
}

// Sampling a constant at one time leaves an empty range: the constant is kept as one keyframe,
// so that a constant skewed transform under time remapping is not lost.
TEST(KeyframesCombinedTest, AConstantSampledKeepsItsValue) {
    const auto combined = Keyframes::combined(context(), true, sum, KeyframeGroup<V1>(V1(1)), KeyframeGroup<V1>(V1(2)),
                                              KeyframeGroup<V1>(V1(3)));
    ASSERT_EQ(combined.keyframes().size(), 1u);
    EXPECT_EQ(combined.keyframes()[0].value, V1(6));
    EXPECT_EQ(combined.keyframes()[0].time, 0);
}

TEST(KeyframesCombinedTest, ErrorsOfTheCombinerPassThrough) {
    // Four keyframes let the third call fail midway, with results already made.
    const KeyframeGroup<V1> group({key(0, 0), key(1, 1), key(2, 2), key(3, 3)});
    int calls = 0;
    const auto failing = [&](const V1& a, const V1&) {
        if (++calls == 3) throw std::runtime_error("combiner");
        return a;
    };
    EXPECT_THROW(Keyframes::combined(context(), false, failing, group, group), std::runtime_error);
}

TEST(KeyframesCombinedTest, HomogeneousGroupsGiveListsOfValues) {
    const auto a = std::make_shared<const KeyframeGroup<V1>>(std::vector<Keyframe<V1>>{key(1, 0), key(2, 10)});
    const auto b = std::make_shared<const KeyframeGroup<V1>>(V1(5));
    // The result has one list per keyframe, in the order of the groups. The constant 5 is
    // repeated, so the keyframe at 10 holds {2, 5}.
    const auto combined = Keyframes::combined(context(), std::vector{a, b}, false);
    ASSERT_EQ(combined.keyframes().size(), 2u);
    EXPECT_EQ(combined.keyframes()[1].value, (std::vector<V1>{V1(2), V1(5)}));
    // No groups give no keyframes, rather than one keyframe with an empty list.
    EXPECT_TRUE(Keyframes::combined(context(), std::vector<std::shared_ptr<const KeyframeGroup<V1>>>{}, false)
                    .keyframes()
                    .empty());
}

// Groups a million frames apart would make ten million keyframes: the count is capped, the span
// sampled more coarsely, and the engine told.
TEST(KeyframesCombinedTest, TheCombinedCountIsBounded) {
    const KeyframeGroup<V1> first({key(0, 0, false, TaveloVector2D(0.5, 0.5)), key(1, 1e6)});
    const KeyframeGroup<V1> second({key(0, 0), key(1, 1e6)});
    auto tracked = test::makeContext(test::makeAnimation(0, 60, 30)).addingKeypathComponent("L");
    const auto combined = Keyframes::combined(tracked, false, sum, first, second, second);
    ASSERT_EQ(combined.keyframes().size(), kMaxCombinedKeyframes);
    // The last sample lies in the final thousandth of the span, which shows that the step grew.
    // Cutting the samples off at the cap would end much earlier.
    EXPECT_LT(combined.keyframes().back().time, 1e6);
    EXPECT_GT(combined.keyframes().back().time, 1e6 * 0.999);
    ASSERT_EQ(tracked.compatibilityTracker->issues().size(), 1u);
    // The message carries the count before capping, 1e6 / 0.1 = 1e7.
    EXPECT_EQ(tracked.compatibilityTracker->issues()[0].message, CompatibilityMessage::tooManyCombinedKeyframes(1e7));

    // At ten samples a frame this span needs exactly the cap. The limit is inclusive, so nothing
    // is reported.
    const KeyframeGroup<V1> atLimit({key(0, 0, false, TaveloVector2D(0.5, 0.5)), key(1, kMaxCombinedKeyframes / 10.0)});
    auto fits = test::makeContext(test::makeAnimation(0, 60, 30)).addingKeypathComponent("L");
    const KeyframeGroup<V1> plain({key(0, 0), key(1, kMaxCombinedKeyframes / 10.0)});
    EXPECT_EQ(Keyframes::combined(fits, false, sum, atLimit, plain, plain).keyframes().size(), kMaxCombinedKeyframes);
    EXPECT_TRUE(fits.compatibilityTracker->issues().empty());

    auto aborting = test::makeContext(test::makeAnimation(0, 60, 30), Mode::abort).addingKeypathComponent("L");
    EXPECT_THROW(Keyframes::combined(aborting, false, sum, first, second, second), CompatibilityTracker::Error);
}

} // namespace
} // namespace tavelo
