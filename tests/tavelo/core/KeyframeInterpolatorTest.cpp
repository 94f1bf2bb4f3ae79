/*
 * Reads values from keyframe interpolators frame by frame and checks when they report that a new
 * frame needs a new value. The answer of hasUpdate depends on the frame last passed to value, so
 * the order of calls inside these tests matters. Further tests cover the steps beneath: progress
 * through a timing curve, the root solvers it relates to, and how a Keyframe stores and compares
 * its tangents. GroupInterpolator is checked as a set of such interpolators read together.
 */
#include "tavelo/core/KeyframeInterpolator.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tavelo {
namespace {

using K = Keyframe<TaveloVector1D>;

K key(double value, double time, bool hold = false, std::optional<TaveloVector2D> in = std::nullopt,
      std::optional<TaveloVector2D> out = std::nullopt) {
    return K(TaveloVector1D(value), time, hold, in, out, std::nullopt, std::nullopt);
}

TEST(KeyframeInterpolator, ValuesAroundAndBetweenKeyframes) {
    // Frames outside the keyframes take the nearest end value: -5 gives 0 and 15 gives 100.
    // Between them the value is linear, so frame 2.5 of 10 gives 25.
    KeyframeInterpolator<TaveloVector1D> interpolator({key(0, 0), key(100, 10)});
    const struct {
        double frame, value;
    } cases[] = {{5, 50}, {-5, 0}, {10, 100}, {15, 100}, {0, 0}, {2.5, 25}};
    for (const auto& c : cases) EXPECT_EQ(interpolator.value(c.frame).value, c.value) << c.frame;
}

TEST(KeyframeInterpolator, HeldSpansAndHasUpdate) {
    KeyframeInterpolator<TaveloVector1D> held({key(3, 0, true), key(7, 10)});
    // Nothing has been read yet, so any answer but true would leave the caller without a first
    // value.
    EXPECT_TRUE(held.hasUpdate(5));
    for (double frame : {0.0, 4.0, 9.999}) EXPECT_EQ(held.value(frame).value, 3) << frame;
    EXPECT_EQ(held.value(10).value, 7);
    // Moves back into the held span after the read at 10; the checks below are relative to this
    // frame.
    held.value(5);
    EXPECT_FALSE(held.hasUpdate(7));
    // The start of the held span counts as an update, although the value there is 3 as well.
    EXPECT_TRUE(held.hasUpdate(0));
    EXPECT_TRUE(held.hasUpdate(10));
    EXPECT_TRUE(held.hasUpdate(std::numeric_limits<double>::quiet_NaN()));

    KeyframeInterpolator<TaveloVector1D> plain({key(0, 0), key(10, 10)});
    plain.value(5);
    // In a moving span even the frame just read reports an update.
    EXPECT_TRUE(plain.hasUpdate(5));
    plain.value(20);
    // Past the last keyframe the value is fixed, so going from 20 to 30 changes nothing. Returning
    // to 10, the time of that keyframe, does report an update.
    EXPECT_FALSE(plain.hasUpdate(30));
    EXPECT_TRUE(plain.hasUpdate(10));
    plain.value(-5);
    EXPECT_FALSE(plain.hasUpdate(-1));
    EXPECT_TRUE(plain.hasUpdate(0));
}

TEST(KeyframeInterpolator, SingleAndNoKeyframes) {
    KeyframeInterpolator<TaveloVector1D> single({key(4, 5)});
    EXPECT_TRUE(single.hasUpdate(0));
    EXPECT_EQ(single.value(-100).value, 4);
    EXPECT_EQ(single.value(100).value, 4);
    // The last read was at 100, beyond the keyframe at 5, and 6 is on the same side.
    EXPECT_FALSE(single.hasUpdate(6));
    EXPECT_TRUE(single.hasUpdate(5));

    // A group decoded from "k": [] has nothing to read: the type's default.
    KeyframeInterpolator<TaveloVector1D> empty(std::vector<Keyframe<TaveloVector1D>>{});
    EXPECT_EQ(empty.value(3).value, 0);
    // Without keyframes an update is still reported after a read.
    EXPECT_TRUE(empty.hasUpdate(3));
    KeyframeInterpolator<BezierPath> noPaths(std::vector<Keyframe<BezierPath>>{});
    EXPECT_TRUE(noPaths.value(0).elements().empty());
}

TEST(KeyframeInterpolator, BackwardsPlaysTheSameAsForwards) {
    std::vector<K> keyframes;
    // Values are squares at times 0, 2, 4 and so on, with every third keyframe held. Frame 7 falls
    // in the held span that starts at time 6, so it reads 9.
    for (int k = 0; k <= 10; ++k) keyframes.push_back(key(k * k, 2.0 * k, k % 3 == 0));
    // Each direction gets its own interpolator, since a shared one would carry over its position
    // from the earlier reads.
    KeyframeInterpolator<TaveloVector1D> forwards(keyframes), backwards(keyframes), jumping(keyframes);
    std::vector<double> expected;
    // Frame -2 is stored at index 0, hence the offset of 2 in the lookups below.
    for (int frame = -2; frame <= 22; ++frame) expected.push_back(forwards.value(frame).value);
    for (int frame = 22; frame >= -2; --frame) EXPECT_EQ(backwards.value(frame).value, expected[frame + 2]) << frame;
    for (int frame : {20, -2, 7, 22, 3, 3, 15}) EXPECT_EQ(jumping.value(frame).value, expected[frame + 2]) << frame;
}

TEST(KeyframeInterpolator, SharedTimesTakeTheLastKeyframe) {
    KeyframeInterpolator<TaveloVector1D> interpolator({key(1, 0), key(2, 10), key(3, 10), key(4, 20)});
    EXPECT_EQ(interpolator.value(10).value, 3);
    // Reads the position left by value(10): index 2 is the later of the two keyframes at time 10.
    EXPECT_EQ(*interpolator.leadingIndex(), 2u);
    // Halfway from 3 at time 10 to 4 at time 20.
    EXPECT_EQ(interpolator.value(15).value, 3.5);
}

TEST(KeyframeEasing, ProgressThroughTheTimingCurve) {
    const struct {
        TaveloVector2D out, in;
        // A tolerance of 0 demands the exact result, as for the straight line from (0, 0) to (1,
        // 1).
        double progress, tolerance;
    } cases[] = {
        {{0.42, 0}, {0.58, 1}, 0.5, 1e-9},
        {{0.25, 0.1}, {0.25, 1}, 0.80, 0.01},
        {{0, 0}, {1, 1}, 0.5, 0},
        // Linear in x: the quadratic and cubic terms vanish.
        {{1.0 / 3, 1.0 / 3}, {2.0 / 3, 2.0 / 3}, 0.5, 1e-9},
        {{1.0 / 3, 0}, {2.0 / 3, 1}, 0.5, 1e-9},
    };
    for (const auto& c : cases) {
        // The curve of a span is built from the out-tangent of its first keyframe and the
        // in-tangent of its second. Frame 5 of 10 asks for the progress at x = 0.5.
        const K a = key(0, 0, false, std::nullopt, c.out);
        const K b = key(1, 10, false, c.in, std::nullopt);
        EXPECT_NEAR(a.interpolatedProgress(b, 5), c.progress, c.tolerance) << c.out.x << "," << c.in.x;
    }
    // Across a linear-in-x curve every frame has a progress on the curve, never −1.
    const K a = key(0, 0, false, std::nullopt, TaveloVector2D(1.0 / 3, 0));
    const K b = key(1, 10, false, TaveloVector2D(2.0 / 3, 1), std::nullopt);
    // A step of 0.25 has an exact binary form, so the loop does reach frame 10.
    for (double frame = 0; frame <= 10; frame += 0.25) {
        const CGFloat p = a.interpolatedProgress(b, frame);
        EXPECT_GE(p, 0) << frame;
        EXPECT_LE(p, 1) << frame;
    }
    EXPECT_EQ(key(0, 0, true).interpolatedProgress(b, 5), 0);
    EXPECT_EQ(a.interpolatedProgress(b, -1), 0);
    EXPECT_EQ(a.interpolatedProgress(b, 11), 1);
}

// The solvers return -1 when no root lies in 0 to 1. With a leading 0 the quadratic becomes
// linear: 2x - 1 = 0 gives 0.5. x³ = 8 has the root 2, which is out of range, so it gives -1.
TEST(TimingCurveSolver, RootsInTheUnitRange) {
    EXPECT_EQ(solveQuadratic(0, 2, -1), 0.5);
    EXPECT_EQ(solveQuadratic(0, 0, 1), -1);
    EXPECT_EQ(solveQuadratic(1, 0, 1), -1);
    EXPECT_EQ(solveCubic(1, 0, 0, 0), 0);
    EXPECT_NEAR(solveCubic(1, 0, 0, -0.125), 0.5, 1e-12);
    EXPECT_EQ(solveCubic(1, 0, 0, -8), -1);
    EXPECT_NEAR(cubicBezierValue(0.5, {0, 0}, {0.42, 0}, {0.58, 1}, {1, 1}), 0.5, 1e-9);
}

TEST(GroupInterpolator, ValuesAndUpdatesOfEveryMember) {
    GroupInterpolator<TaveloVector1D> group({{key(0, 0), key(10, 10)}, {key(5, 0, true), key(6, 10)}});
    const std::vector<TaveloVector1D> values = group.value(5);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].value, 5);
    EXPECT_EQ(values[1].value, 5);
    // One moving member is enough for the group to need an update, even though the other is held.
    EXPECT_TRUE(group.hasUpdate(6));
    GroupInterpolator<TaveloVector1D> held({{key(5, 0, true), key(6, 10)}});
    held.value(5);
    EXPECT_FALSE(held.hasUpdate(6));
    // A group without members has nothing to update, even before its first read.
    EXPECT_FALSE(GroupInterpolator<TaveloVector1D>({}).hasUpdate(0));
}

// Every combination of tangents reads back as given, each apart from the others.
TEST(Keyframe, TangentsReadBackAsGiven) {
    // All components differ, so two tangents stored in each other's place would be noticed.
    const TaveloVector2D in(0.1, 0.2), out(0.3, 0.4);
    const TaveloVector3D spatialIn(1, 2, 3), spatialOut(4, 5, 6);
    // Each bit switches one tangent on: 1 in, 2 out, 4 spatial in, 8 spatial out. For example, 5
    // gives the in-tangent and the spatial in-tangent.
    for (unsigned present = 0; present < 16; ++present) {
        SCOPED_TRACE(present);
        const auto given = [&](unsigned bit, const auto& v) { return (present & bit) ? std::optional(v) : std::nullopt; };
        const Keyframe<TaveloVector1D> k(TaveloVector1D(7), 3, false, given(1, in), given(2, out), given(4, spatialIn),
                                         given(8, spatialOut));
        EXPECT_EQ(k.inTangent(), given(1, in));
        EXPECT_EQ(k.outTangent(), given(2, out));
        EXPECT_EQ(k.spatialInTangent(), given(4, spatialIn));
        EXPECT_EQ(k.spatialOutTangent(), given(8, spatialOut));
        EXPECT_EQ(k.hasTangents(), present != 0);
    }
}

TEST(Keyframe, EqualityAndHashing) {
    const Keyframe<TaveloVector3D> a(TaveloVector3D(1, 2, 3), 0, false, std::nullopt, std::nullopt,
                                     TaveloVector3D(0, 1, 0), std::nullopt);
    const Keyframe<TaveloVector3D> b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Keyframe<TaveloVector3D>>{}(a), std::hash<Keyframe<TaveloVector3D>>{}(b));
    EXPECT_NE(a, Keyframe<TaveloVector3D>(a.value, 0, false, std::nullopt, std::nullopt, TaveloVector3D(0, 2, 0),
                                          std::nullopt));
    // A missing tangent is unequal to a present one.
    EXPECT_NE(a, Keyframe<TaveloVector3D>(a.value, 0, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    const Keyframe<TaveloVector1D> constant(TaveloVector1D(5));
    EXPECT_TRUE(constant.isHold);
    EXPECT_EQ(constant.time, 0);
    // The value type changes from a vector to a double while the hold flag stays.
    const Keyframe<double> mapped = constant.withValue(5.0);
    EXPECT_EQ(mapped.value, 5.0);
    EXPECT_TRUE(mapped.isHold);
}

} // namespace
} // namespace tavelo
