/*
 * Pins down how a timing maps a parent time to progress, and when it counts as active or finished.
 * The helper timing() builds a CAMediaTiming, sampleTiming turns it and a parent time into an
 * optional progress, and an empty result means the timing contributes nothing at that instant. A
 * table covers single samples; the separate tests cover offsets, reversed playback, the length of
 * the active period and fill mode names. The expected values follow one model: elapsed time scaled
 * by speed and shifted by the offset is wrapped into the active period, then folded into a single
 * cycle.
 */
#include "platform/quartzcore/CAMediaTiming.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct TimingCase {
    std::string name;
    CAMediaTiming timing;
    double parentTime;
    std::optional<double> progress; // none: the timing does not apply
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

// Sets these seven fields itself, so a case does not lean on the defaults of CAMediaTiming. A
// repeat of 0 means one play: timing(2) ends at 2. Duration and offset are in the timing's own
// time, begin is in the parent's.
CAMediaTiming timing(double duration, float speed = 1, double offset = 0, float repeat = 0,
                     bool autoreverses = false, CAFillMode fill = CAFillMode::removed,
                     double begin = 0) {
    CAMediaTiming t;
    t.duration = duration;
    t.speed = speed;
    t.timeOffset = offset;
    t.repeatCount = repeat;
    t.autoreverses = autoreverses;
    t.fillMode = fill;
    t.beginTime = begin;
    return t;
}

class CAMediaTimingTable : public ::testing::TestWithParam<TimingCase> {};

TEST_P(CAMediaTimingTable, Progress) {
    const TimingCase& c = GetParam();
    const auto sample = sampleTiming(c.timing, c.parentTime);
    // This has to be an ASSERT: it leaves the test when the two disagree, so sample is not
    // dereferenced while empty below.
    ASSERT_EQ(sample.has_value(), c.progress.has_value());
    if (c.progress) {
        EXPECT_NEAR(sample->progress, *c.progress, 1e-12);
    }
}

using F = CAFillMode;
// Held as a float because timing() takes its repeat count as one.
const float kForever = kCARepeatForever;

// Some rows traced. BeginTime: 6 − 5 is 1 second in, and 1 / 2 is 0.5. TimeOffset: (1 + 0.5) / 2
// is 0.75. ReversedWithOffsetWraps: 1.5 − 1.75 is −0.25, which wraps to 1.75 and gives 0.875.
// FractionalRepeatEnd: 1.5 cycles of 2 seconds end at 3, halfway through a cycle.
// AutoreverseHalfRepeatEndsAtTurn: a cycle is 4 seconds out and back, so 1.5 of them end at 6,
// just as the third outward run arrives. The lambda at the end turns each name into a test name,
// so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, CAMediaTimingTable,
    ::testing::Values(
        TimingCase{"Middle", timing(2), 1, 0.5},
        TimingCase{"Begin", timing(2), 0, 0.0},
        TimingCase{"EndIsInclusive", timing(2), 2, 1.0},
        TimingCase{"AfterEndRemoved", timing(2), 2.001, std::nullopt},
        TimingCase{"AfterEndForwards", timing(2, 1, 0, 0, false, F::forwards), 9, 1.0},
        TimingCase{"AfterEndBackwardsOnly", timing(2, 1, 0, 0, false, F::backwards), 9, std::nullopt},
        TimingCase{"BeforeBeginRemoved", timing(2), -1, std::nullopt},
        TimingCase{"BeforeBeginBackwards", timing(2, 1, 0, 0, false, F::backwards), -1, 0.0},
        TimingCase{"BeforeBeginBoth", timing(2, 1, 0, 0, false, F::both), -1, 0.0},
        TimingCase{"BeforeBeginForwardsOnly", timing(2, 1, 0, 0, false, F::forwards), -1, std::nullopt},
        TimingCase{"BeginTime", timing(2, 1, 0, 0, false, F::removed, 5), 6, 0.5},
        TimingCase{"TimeOffset", timing(2, 1, 0.5), 1, 0.75},
        TimingCase{"DoubleSpeed", timing(2, 2), 0.5, 0.5},
        // Reversed without an offset: starts at its end and runs back to its start.
        TimingCase{"ReversedStartsAtEnd", timing(2, -1), 0, 1.0},
        TimingCase{"ReversedMiddle", timing(2, -1), 0.5, 0.75},
        TimingCase{"ReversedReachesStart", timing(2, -1), 2, 0.0},
        TimingCase{"ReversedAfterRemoved", timing(2, -1), 2.5, std::nullopt},
        TimingCase{"ReversedAfterBoth", timing(2, -1, 0, 0, false, F::both), 3, 0.0},
        TimingCase{"ReversedBeforeBoth", timing(2, -1, 0, 0, false, F::both), -1, 1.0},
        // Reversed with an offset: offset − elapsed, wrapped into the active period.
        TimingCase{"ReversedWithOffset", timing(2, -1, 1.5), 0.5, 0.5},
        // The offset no longer shortens a reversed timing (it used to end 1.5 in, at the start).
        TimingCase{"ReversedWithOffsetWraps", timing(2, -1, 1.5), 1.75, 0.875},
        TimingCase{"ReversedWithOffsetEndsWhereItBegan", timing(2, -1, 1.5), 2, 0.75},
        TimingCase{"ReversedWithOffsetRemovedAfter", timing(2, -1, 1.5), 2.01, std::nullopt},
        // A reversed cycle boundary starts the next cycle at its end, finite or endless.
        TimingCase{"ReversedRepeatBoundary", timing(2, -1, 0, 2), 2, 1.0},
        TimingCase{"PausedShowsOffset", timing(2, 0, 0.5), 100, 0.25},
        TimingCase{"PausedAtStart", timing(2, 0), -100, 0.0},
        TimingCase{"RepeatSecondIteration", timing(2, 1, 0, 2), 3, 0.5},
        TimingCase{"RepeatBoundaryStartsOver", timing(2, 1, 0, 2), 2, 0.0},
        TimingCase{"RepeatEnd", timing(2, 1, 0, 2), 4, 1.0},
        TimingCase{"FractionalRepeatEnd", timing(2, 1, 0, 1.5f), 3, 0.5},
        TimingCase{"FractionalRepeatFilled", timing(2, 1, 0, 1.5f, false, F::forwards), 4, 0.5},
        TimingCase{"NegativeRepeatPlaysOnce", timing(2, 1, 0, -3), 3, std::nullopt},
        TimingCase{"AutoreverseOut", timing(2, 1, 0, 0, true), 1, 0.5},
        TimingCase{"AutoreverseTurn", timing(2, 1, 0, 0, true), 2, 1.0},
        TimingCase{"AutoreverseBack", timing(2, 1, 0, 0, true), 3, 0.5},
        TimingCase{"AutoreverseEndsAtStart", timing(2, 1, 0, 0, true), 4, 0.0},
        TimingCase{"AutoreverseHalfRepeatEndsAtTurn", timing(2, 1, 0, 1.5f, true), 6, 1.0},
        TimingCase{"AutoreverseFilledAtStart", timing(2, 1, 0, 0, true, F::forwards), 5, 0.0},
        TimingCase{"Endless", timing(2, 1, 0, kForever), 1e9 + 1, 0.5},
        TimingCase{"EndlessInfiniteRepeat", timing(2, 1, 0, std::numeric_limits<float>::infinity()), 7, 0.5},
        TimingCase{"EndlessReversed", timing(2, -1, 0, kForever), 0.5, 0.75},
        TimingCase{"EndlessReversedBeforeBoth", timing(2, -1, 0, kForever, false, F::both), -1, 1.0},
        TimingCase{"EndlessInfiniteTime", timing(2, 1, 0, kForever), kInf, std::nullopt},
        // A zero duration is a zero-length interval showing the end state.
        TimingCase{"ZeroDurationAtBegin", timing(0), 0, 1.0},
        TimingCase{"ZeroDurationAfterRemoved", timing(0), 1, std::nullopt},
        TimingCase{"ZeroDurationAfterForwards", timing(0, 1, 0, 0, false, F::forwards), 1, 1.0},
        TimingCase{"ZeroDurationBeforeBackwards", timing(0, 1, 0, 0, false, F::backwards), -1, 0.0},
        TimingCase{"ZeroDurationAutoreverse", timing(0, 1, 0, 0, true), 0, 0.0},
        TimingCase{"ZeroDurationEndless", timing(0, 1, 0, kForever, false, F::both), 5, 1.0},
        TimingCase{"NaNDurationIsZero", timing(kNaN, 1, 0, 0, false, F::both), 5, 1.0},
        TimingCase{"NaNParentTime", timing(2, 1, 0, 0, false, F::both), kNaN, std::nullopt},
        TimingCase{"NaNSpeed", timing(2, std::numeric_limits<float>::quiet_NaN()), 1, std::nullopt},
        TimingCase{"HugeBeginTime", timing(2, 1, 0, 0, false, F::both, 1e300), 0, 0.0},
        TimingCase{"HugeDuration", timing(1e300), 5e299, 0.5}),
    [](const auto& info) { return info.param.name; });

// One expected reading of a resumed playback; an empty progress means the playback is over by
// then.
struct Resumed {
    double parentTime;
    std::optional<double> progress;
};

// A playback resumed a quarter into a repeated range: it starts there, wraps around and completes
// on the frame it began at after the whole active duration (2 × d, doubled when autoreversing),
// as it would without the offset. The offset used to shorten it by its own length.
TEST(CAMediaTiming, TimeOffsetShiftsWithinTheActivePeriod) {
    // First row: the active period is 2 × 2 = 4. At 1.5 the position is 1.5 + 0.5 = 2, a cycle
    // boundary, so progress is 0. At 3.5 it reaches 4 and wraps to 0, and at 4 it is back at 0.5,
    // which is 0.25. At double speed the same end comes at parent time 2, and 1.75 × 2 + 0.5 = 4
    // is the wrap.
    const struct {
        CAMediaTiming timing;
        std::vector<Resumed> samples;
    } cases[] = {
        {timing(2, 1, 0.5, 2),
         {{0, 0.25}, {1, 0.75}, {1.5, 0.0}, {3.5, 0.0}, {3.75, 0.125}, {4, 0.25}, {4.01, std::nullopt}}},
        {timing(2, 1, 0.5, 2, false, F::forwards), {{9, 0.25}}},
        {timing(2, 1, 0.5, 2, true),
         {{0, 0.25}, {1.5, 1.0}, {3.5, 0.0}, {7.5, 0.0}, {8, 0.25}, {8.01, std::nullopt}}},
        {timing(2, 2, 0.5, 2), {{1.75, 0.0}, {2, 0.25}, {2.01, std::nullopt}}},
    };
    for (const auto& c : cases) {
        for (const Resumed& r : c.samples) {
            SCOPED_TRACE(::testing::Message() << "autoreverses " << c.timing.autoreverses << " at " << r.parentTime);
            const auto sample = sampleTiming(c.timing, r.parentTime);
            ASSERT_EQ(sample.has_value(), r.progress.has_value());
            if (r.progress) {
                EXPECT_NEAR(sample->progress, *r.progress, 1e-12);
            }
        }
        // activeDuration is in the timing's own time, so dividing by the speed gives parent time:
        // 4 / 2 = 2 for the last case. This relies on the cases having a positive speed and a
        // begin time of 0.
        const double end = activeDuration(c.timing) / c.timing.speed;
        EXPECT_FALSE(hasFinished(c.timing, end - 0.01));
        EXPECT_TRUE(hasFinished(c.timing, end));
        // The end instant is finished and still active at once, which lets the last frame be shown
        // before the animation goes.
        EXPECT_TRUE(isActive(c.timing, end));
    }
}

// One model for both signs of the speed: a reversed timing starts at its far end through the
// same wrap whatever its offset, so a tiny offset changes nothing but the first instant (it used
// to stop the timing from applying at all).
TEST(CAMediaTiming, ReversedTimingsIgnoreATinyOffset) {
    for (const float repeat : {0.0f, 2.0f, kForever}) {
        // Times 0 and 2 are left out because a cycle starts over there and the two timings differ:
        // at 0 the exact one shows 1, while the tiny offset gives 1e-9 / 2, almost 0.
        for (const double parentTime : {0.25, 0.5, 1.0, 1.5, 1.75, 2.5, 3.0}) {
            SCOPED_TRACE(::testing::Message() << "repeat " << repeat << " at " << parentTime);
            const auto exact = sampleTiming(timing(2, -1, 0, repeat, false, F::both), parentTime);
            const auto tiny = sampleTiming(timing(2, -1, 1e-9, repeat, false, F::both), parentTime);
            ASSERT_TRUE(exact.has_value());
            ASSERT_TRUE(tiny.has_value());
            EXPECT_NEAR(tiny->progress, exact->progress, 1e-6);
        }
    }
    EXPECT_EQ(sampleTiming(timing(2, -1), 0)->progress, 1.0);
    // An offset of one full duration lands on the far end too, the same place as no offset.
    EXPECT_EQ(sampleTiming(timing(2, -1, 2), 0)->progress, 1.0);
    EXPECT_TRUE(hasFinished(timing(2, -1, 1e-9), 2));
    EXPECT_FALSE(hasFinished(timing(2, -1, 1e-9), 1.9));
}

// The length is duration × repeats, doubled when autoreversing: 2 × 2 × 2.5 = 10. A zero duration
// stays 0 even when endless, where multiplying zero by infinity would give NaN, and a negative
// duration counts as 0.
TEST(CAMediaTiming, ActiveDurationAndEndlessness) {
    EXPECT_EQ(activeDuration(timing(2)), 2);
    EXPECT_EQ(activeDuration(timing(2, 1, 0, 2.5f, true)), 10);
    EXPECT_EQ(activeDuration(timing(2, 1, 0, kForever)), kInf);
    EXPECT_EQ(activeDuration(timing(0, 1, 0, kForever)), 0);
    EXPECT_EQ(activeDuration(timing(-3)), 0);
}

// Finishing depends on how much time has passed, not on the position shown, so both signs of the
// speed finish at 2. A paused timing does not finish even with an offset of 5 beyond its duration
// of 2, and a NaN time compares as unfinished.
TEST(CAMediaTiming, FinishesAtTheFarEndInItsDirection) {
    EXPECT_FALSE(hasFinished(timing(2), 1.999));
    EXPECT_TRUE(hasFinished(timing(2), 2));
    EXPECT_TRUE(hasFinished(timing(2, -1), 2));
    EXPECT_FALSE(hasFinished(timing(2, -1), 1));
    EXPECT_TRUE(hasFinished(timing(0), 0));
    EXPECT_FALSE(hasFinished(timing(2, 0, 5), 100));
    EXPECT_FALSE(hasFinished(timing(2, 1, 0, kForever), 1e12));
    EXPECT_FALSE(hasFinished(timing(2, 1, 0, 0, false, F::removed, 0), kNaN));
}

// Each mode must survive the trip through its raw name, and an unknown name gives an empty result,
// not a default mode.
TEST(CAMediaTiming, FillModeNames) {
    for (auto mode : {F::removed, F::forwards, F::backwards, F::both}) {
        EXPECT_EQ(fillModeFromRaw(raw(mode)), mode);
    }
    EXPECT_EQ(fillModeFromRaw("sideways"), std::nullopt);
}

} // namespace
} // namespace tavelo
