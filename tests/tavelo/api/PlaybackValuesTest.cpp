/*
 * Checks how playback modes and loop modes compare and hash, how a mode's loop mode is replaced,
 * and the defaults and numbers of TaveloBackgroundBehavior. A mode comes in two shapes: flat ones
 * such as Mode::Marker or Mode::Pause, and structured ones wrapped in Playing or Paused. The two
 * shapes are unequal even with the same contents. Helpers such as toProgress and paused build the
 * structured shape, and replacingLoopMode converts a flat mode that has a loop mode into it.
 */
#include "tavelo/api/TaveloBackgroundBehavior.hpp"
#include "tavelo/api/TaveloPlaybackMode.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tavelo {
namespace {

using Mode = TaveloPlaybackMode;
using State = Mode::PausedState;
using Loop = TaveloLoopMode;

// Used for positions and times; nanf is for repeat counts.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr float nanf = std::numeric_limits<float>::quiet_NaN();

// The equal field is what == must give with the operands either way round.
struct Pair {
    std::string name;
    Mode a;
    Mode b;
    bool equal;
};

TEST(TaveloPlaybackMode, EqualityAndHashing) {
    // An absent start is kept apart from 0, so toProgress(1, ...) equals FromProgress with nullopt
    // and not with 0.0. Equal numbers in different cases don't match either: Progress 3 is not
    // Frame 3, nor is Frame 3 Time 3.
    const Pair cases[] = {
        {"paused shorthand is paused at the current frame", Mode::paused(), Mode::Paused{State::CurrentFrame{}}, true},
        {"paused is not the flat pause", Mode::paused(), Mode::Pause{}, false},
        {"toProgress is playing fromProgress without start", Mode::toProgress(1, Loop::loop()),
         Mode::Playing{Mode::FromProgress{std::nullopt, 1, Loop::loop()}}, true},
        {"an absent start differs from start 0", Mode::toProgress(1, Loop::loop()),
         Mode::Playing{Mode::FromProgress{0.0, 1, Loop::loop()}}, false},
        {"flat fromProgress is not the structured one", Mode::FromProgress{std::nullopt, 1, Loop::playOnce()},
         Mode::Playing{Mode::FromProgress{std::nullopt, 1, Loop::playOnce()}}, false},
        {"toFrame", Mode::toFrame(30, Loop::playOnce()), Mode::Playing{Mode::FromFrame{std::nullopt, 30, Loop::playOnce()}},
         true},
        {"toMarker", Mode::toMarker("end", false, Loop::autoReverse()),
         Mode::Playing{Mode::FromMarker{std::nullopt, "end", false, Loop::autoReverse()}}, true},
        {"playEndMarkerFrame differs", Mode::toMarker("end", false, Loop::playOnce()),
         Mode::toMarker("end", true, Loop::playOnce()), false},
        {"0 equals -0", Mode::Progress{0.0}, Mode::Progress{-0.0}, true},
        {"-0 in an optional start", Mode::FromFrame{0.0, 10, Loop::playOnce()}, Mode::FromFrame{-0.0, 10, Loop::playOnce()},
         true},
        {"-0 as a loop count", Mode::Marker{"m", Loop::repeat(0.0f)}, Mode::Marker{"m", Loop::repeat(-0.0f)}, true},
        {"progress, frame and time are different cases", Mode::Progress{3}, Mode::Frame{3}, false},
        {"frame and time", Mode::Frame{3}, Mode::Time{3}, false},
        {"paused at a progress", Mode::Paused{State(Mode::Progress{0.5})}, Mode::Paused{State(Mode::Progress{0.5})},
         true},
        {"paused at a frame is not at a progress", Mode::Paused{State(Mode::Frame{0.5})},
         Mode::Paused{State(Mode::Progress{0.5})}, false},
        {"marker position start and end", Mode::Paused{State(State::MarkerPosition{"m", TaveloMarkerPosition::start})},
         Mode::Paused{State(State::MarkerPosition{"m", TaveloMarkerPosition::end})}, false},
        {"marker names are compared as texts", Mode::Marker{"Intro", Loop::loop()}, Mode::Marker{"intro", Loop::loop()},
         false},
        {"repeat and repeatBackwards", Mode::Marker{"m", Loop::repeat(2)}, Mode::Marker{"m", Loop::repeatBackwards(2)},
         false},
        {"repeat counts", Mode::Marker{"m", Loop::repeat(2)}, Mode::Marker{"m", Loop::repeat(3)}, false},
        {"marker lists equal", Mode::Markers{{"a", "b"}}, Mode::Markers{{"a", "b"}}, true},
        {"marker lists in another order", Mode::Markers{{"a", "b"}}, Mode::Markers{{"b", "a"}}, false},
        {"marker lists of other lengths", Mode::Markers{{"a"}}, Mode::Markers{{"a", "a"}}, false},
        {"flat markers is not playing markers", Mode::Markers{{"a"}}, Mode::Playing{Mode::Markers{{"a"}}}, false},
        {"a start marker against none", Mode::FromMarker{"a", "b", true, Loop::playOnce()},
         Mode::FromMarker{std::nullopt, "b", true, Loop::playOnce()}, false},
    };
    for (const Pair& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        // 0.0 and -0.0 compare equal but have different bits, so a hash over the raw bytes would
        // fail on those rows.
        if (c.equal) {
            EXPECT_EQ(std::hash<Mode>{}(c.a), std::hash<Mode>{}(c.b));
        }
    }
}

TEST(TaveloPlaybackMode, NaNEqualsNothingNotEvenItself) {
    // The NaN sits at different depths: directly in a case, in a paused state, in an optional
    // start and in a repeat count. Equality has to reach it in each place and compare it as a
    // number.
    const Mode cases[] = {
        Mode::Progress{nan},
        Mode::Time{nan},
        Mode::Paused{State(Mode::Frame{nan})},
        Mode::toProgress(nan, Loop::loop()),
        Mode::FromFrame{nan, 10, Loop::playOnce()},
        Mode::Marker{"m", Loop::repeat(nanf)},
        Mode::Playing{Mode::FromMarker{std::nullopt, "m", true, Loop::repeatBackwards(nanf)}},
    };
    for (const Mode& mode : cases) {
        // The copy carries the same NaN, so a comparison of bytes would call the two equal.
        const Mode copy = mode;
        EXPECT_FALSE(mode == copy);
        // With one object on both sides, a shortcut that returns true for equal addresses would
        // fail here.
        EXPECT_FALSE(mode == mode);
    }
}

TEST(TaveloPlaybackMode, HashesTellCasesApart) {
    // Not required by equality, but a hash that feeds the case position separates these.
    EXPECT_NE(std::hash<Mode>{}(Mode::Progress{3}), std::hash<Mode>{}(Mode::Frame{3}));
    EXPECT_NE(std::hash<Mode>{}(Mode::Pause{}), std::hash<Mode>{}(Mode::paused()));
    // Both hold the same list, so only the Playing wrapper can separate the hashes.
    EXPECT_NE(std::hash<Mode>{}(Mode::Markers{{"a"}}), std::hash<Mode>{}(Mode::Playing{Mode::Markers{{"a"}}}));
    EXPECT_NE(std::hash<Loop>{}(Loop::repeat(2)), std::hash<Loop>{}(Loop::repeatBackwards(2)));
}

TEST(TaveloLoopMode, Equality) {
    EXPECT_EQ(Loop::playOnce(), Loop::playOnce());
    EXPECT_NE(Loop::loop(), Loop::autoReverse());
    EXPECT_EQ(Loop::repeat(2), Loop::repeat(2));
    EXPECT_NE(Loop::repeat(2), Loop::repeatBackwards(2));
    // Two counts made from the same constant still differ, since NaN is unequal to itself.
    EXPECT_NE(Loop::repeat(nanf), Loop::repeat(nanf));
    // Zero counts of either sign are equal, so their hashes must agree.
    EXPECT_EQ(std::hash<Loop>{}(Loop::repeatBackwards(0.0f)), std::hash<Loop>{}(Loop::repeatBackwards(-0.0f)));
}

TEST(TaveloPlaybackMode, ReplacingLoopMode) {
    const Loop loop = Loop::loop();
    struct Case {
        std::string name;
        Mode input;
        Mode expected;
    };
    // A flat mode with a loop mode comes back inside Playing with the rest kept:
    // FromFrame{nullopt, 30, repeat(2)} becomes Playing{FromFrame{nullopt, 30, loop}}, its start
    // still absent. Modes that carry no loop mode, marker lists among them, come back as they
    // were, and flat ones stay flat.
    const Case cases[] = {
        {"flat marker becomes structured", Mode::Marker{"m", Loop::playOnce()}, Mode::Playing{Mode::Marker{"m", loop}}},
        {"flat fromProgress", Mode::FromProgress{0.25, 1, Loop::playOnce()},
         Mode::Playing{Mode::FromProgress{0.25, 1, loop}}},
        {"flat fromFrame", Mode::FromFrame{std::nullopt, 30, Loop::repeat(2)},
         Mode::Playing{Mode::FromFrame{std::nullopt, 30, loop}}},
        {"flat fromMarker keeps both names and the flag", Mode::FromMarker{"a", "b", false, Loop::playOnce()},
         Mode::Playing{Mode::FromMarker{"a", "b", false, loop}}},
        {"structured fromMarker", Mode::Playing{Mode::FromMarker{"a", "b", false, Loop::autoReverse()}},
         Mode::Playing{Mode::FromMarker{"a", "b", false, loop}}},
        {"structured marker", Mode::Playing{Mode::Marker{"m", Loop::playOnce()}}, Mode::Playing{Mode::Marker{"m", loop}}},
        {"structured progress", Mode::toProgress(0.5, Loop::playOnce()), Mode::toProgress(0.5, loop)},
        {"playing markers unchanged", Mode::Playing{Mode::Markers{{"a", "b"}}}, Mode::Playing{Mode::Markers{{"a", "b"}}}},
        {"flat markers unchanged", Mode::Markers{{"a", "b"}}, Mode::Markers{{"a", "b"}}},
        {"paused unchanged", Mode::Paused{State(Mode::Time{2})}, Mode::Paused{State(Mode::Time{2})}},
        {"flat progress unchanged", Mode::Progress{0.5}, Mode::Progress{0.5}},
        {"flat frame unchanged", Mode::Frame{5}, Mode::Frame{5}},
        {"flat time unchanged", Mode::Time{5}, Mode::Time{5}},
        {"pause unchanged", Mode::Pause{}, Mode::Pause{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Because flat and structured modes are unequal, this also fails when the wrapper is
        // missing or added where it doesn't belong.
        EXPECT_TRUE(c.input.replacingLoopMode(loop) == c.expected);
    }
}

TEST(TaveloBackgroundBehavior, DefaultsAndIntegerForm) {
    EXPECT_EQ(defaultBackgroundBehavior(RenderingEngine::mainThread), TaveloBackgroundBehavior::pauseAndRestore);
    EXPECT_EQ(defaultBackgroundBehavior(RenderingEngine::coreAnimation), TaveloBackgroundBehavior::continuePlaying);
    // Pins two integer values. With implicit numbering, an enumerator inserted between them would
    // move continuePlaying from 4 to 5.
    EXPECT_EQ(static_cast<int>(TaveloBackgroundBehavior::stop), 0);
    EXPECT_EQ(static_cast<int>(TaveloBackgroundBehavior::continuePlaying), 4);
}

} // namespace
} // namespace tavelo
