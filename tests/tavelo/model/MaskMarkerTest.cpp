/*
 * Checks how masks and markers decode, running each document through the keyed and the dictionary
 * decoder with an expected outcome for each. Mask documents share one valid outline and vary the
 * optional keys, where the dictionary decoder often falls back to a default and the keyed decoder
 * throws. Every marker key is required, so both decoders reject each incomplete or mistyped
 * marker.
 */
#include "tavelo/model/Marker.hpp"
#include "tavelo/model/Mask.hpp"

#include "ModelTestSupport.hpp"

namespace tavelo {
namespace {

using testing::Check;
using testing::constantValue;
using testing::Failure;
using testing::same;
using Kind = DecodingError::Kind;

// A triangle with zero tangents, given as one constant shape and not as a list of keyframes, which
// is why the shape has a single keyframe.
const std::string kOutline =
    "'pt':{'k':{'c':true,'v':[[0,0],[10,0],[10,10]],'i':[[0,0],[0,0],[0,0]],'o':[[0,0],[0,0],[0,0]]}}";

// Extra keys must begin with a comma, since they follow the outline directly.
std::string mask(const std::string& extra) { return "{" + kOutline + extra + "}"; }

Check<Mask> mode(MaskMode expected) {
    return [expected](const Mask& m) { EXPECT_EQ(m.mode, expected); };
}

Check<Mask> inverted(bool expected) {
    return [expected](const Mask& m) { EXPECT_EQ(m.inverted, expected); };
}

Check<Mask> opacity(double expected) {
    // Expects a constant opacity: the helper also fails the test when the group holds more than
    // one keyframe.
    return [expected](const Mask& m) { EXPECT_EQ(constantValue(m.opacity), TaveloVector1D(expected)); };
}

// The dictionary decoder separates two kinds of bad opacity. A bare 50 is not an object, so the
// default of 100 stands; an object without "k" reaches the keyframe group, whose failure fails the
// whole mask. For "inv" it accepts the number 1 as true, while text falls back to false.
TEST(Mask, KeysInBothDecoders) {
    testing::run<Mask>({
        same<Mask>("only the outline", mask(""), Check<Mask>([](const Mask& m) {
                       EXPECT_EQ(m.mode, MaskMode::add);
                       EXPECT_EQ(constantValue(m.opacity), TaveloVector1D(100));
                       EXPECT_FALSE(m.inverted);
                       EXPECT_EQ(constantValue(m.expansion), TaveloVector1D(0));
                       EXPECT_EQ(m.shape->keyframes().size(), 1u);
                   })),
        same<Mask>("mode n", mask(",'mode':'n'"), mode(MaskMode::none)),
        same<Mask>("mode f", mask(",'mode':'f'"), mode(MaskMode::difference)),
        same<Mask>("inverted", mask(",'inv':true,'o':{'k':40},'x':{'k':3}"), Check<Mask>([](const Mask& m) {
                       EXPECT_TRUE(m.inverted);
                       EXPECT_EQ(constantValue(m.opacity), TaveloVector1D(40));
                       EXPECT_EQ(constantValue(m.expansion), TaveloVector1D(3));
                   })),
        {"mode naming no case", mask(",'mode':'q'"), Failure::keyed(Kind::dataCorrupted), mode(MaskMode::add)},
        {"mode a number", mask(",'mode':1"), Failure::keyed(Kind::typeMismatch), mode(MaskMode::add)},
        {"inv text", mask(",'inv':'yes'"), Failure::keyed(Kind::typeMismatch), inverted(false)},
        {"inv 1", mask(",'inv':1"), Failure::keyed(Kind::typeMismatch), inverted(true)},
        {"opacity a bare number", mask(",'o':50"), Failure::keyed(Kind::typeMismatch), opacity(100)},
        {"opacity that does not decode", mask(",'o':{'x':1}"), Failure::keyed(Kind::keyNotFound),
         Failure::dictionary("KeyframeGroup", 166)},
        {"expansion that does not decode", mask(",'x':{'k':'wide'}"), Failure::keyed(Kind::typeMismatch),
         Failure::dictionary("KeyframeGroup", 166)},
        {"no outline", "{'mode':'a'}", Failure::keyed(Kind::keyNotFound), Failure::dictionary("Mask", 51)},
        {"outline not an object", "{'pt':[]}", Failure::keyed(Kind::typeMismatch), Failure::dictionary("Mask", 51)},
    });
}

// A duration of 0 is valid and differs from a missing one, which fails. The dictionary decoder
// reads "cm", "tm" and "dr" in that order, so the empty object reports the same place as a bad
// "cm".
TEST(Marker, KeysInBothDecoders) {
    testing::run<Marker>({
        same<Marker>("valid", "{'cm':'intro','tm':10,'dr':0}", Check<Marker>([](const Marker& marker) {
                         EXPECT_EQ(marker.name, "intro");
                         EXPECT_EQ(marker.frameTime, 10);
                         EXPECT_EQ(marker.durationFrameTime, 0);
                     })),
        {"no dr", "{'cm':'intro','tm':10}", Failure::keyed(Kind::keyNotFound), Failure::dictionary("Marker", 16)},
        {"cm a number", "{'cm':5,'tm':10,'dr':1}", Failure::keyed(Kind::typeMismatch), Failure::dictionary("Marker", 14)},
        {"tm text", "{'cm':'a','tm':'10','dr':1}", Failure::keyed(Kind::typeMismatch), Failure::dictionary("Marker", 15)},
        {"nothing", "{}", Failure::keyed(Kind::keyNotFound), Failure::dictionary("Marker", 14)},
    });
}

} // namespace
} // namespace tavelo
