/*
 * Checks the items that draw outlines: ellipse, rectangle, star and free path. Tables pair each
 * document with what the keyed and the dictionary decoder must do, and two further tests look at
 * the encoded text. The rules at stake are which keys are required, which missing key is reported
 * first, and how an absent or invalid optional key is treated. That last point differs by item and
 * by decoder.
 */
#include "ModelTestSupport.hpp"
#include "tavelo/model/Ellipse.hpp"
#include "tavelo/model/Rectangle.hpp"
#include "tavelo/model/Shape.hpp"
#include "tavelo/model/Star.hpp"

namespace tavelo {
namespace {

using testing::Case;
using testing::Check;
using testing::Failure;
using testing::same;
using Kind = DecodingError::Kind;

const Failure keyNotFound = Failure::keyed(Kind::keyNotFound);
const Failure typeMismatch = Failure::keyed(Kind::typeMismatch);
const Failure dataCorrupted = Failure::keyed(Kind::dataCorrupted);

// T appears only in the return type, so it cannot be deduced and each call has to name it, as in
// direction<Ellipse>.
template <typename T>
Check<T> direction(PathDirection expected) {
    return [expected](const T& item) { EXPECT_EQ(item.direction, expected); };
}

// Directions 1 to 3 are the valid range: 0 and 4 fail the keyed decoder as corrupt data, while the
// dictionary decoder falls back to clockwise. Position and size have no such fallback and fail in
// both. The last row has a bad name and no size, and the missing key is what gets reported, so an
// ellipse reads its own keys before the base ones.
TEST(Ellipse, KeysInBothDecoders) {
    const std::string position = "'p':{'k':[1,2]}";
    const std::string size = "'s':{'k':[3,4]}";
    // The extra text follows the size directly and must bring its own leading comma.
    auto ellipse = [&](const std::string& extra) { return "{'ty':'el'," + position + "," + size + extra + "}"; };
    testing::run<Ellipse>({
        same<Ellipse>("defaults", ellipse(""),
                      Check<Ellipse>([](const Ellipse& item) {
                          EXPECT_EQ(item.direction, PathDirection::clockwise);
                          EXPECT_EQ(item.name, "Layer");
                          EXPECT_FALSE(item.hidden);
                          // Two-number arrays decode with a third component of 0.
                          EXPECT_EQ(testing::constantValue(item.position), TaveloVector3D(1, 2, 0));
                          EXPECT_EQ(testing::constantValue(item.size), TaveloVector3D(3, 4, 0));
                      })),
        same<Ellipse>("d 3", ellipse(",'d':3"), direction<Ellipse>(PathDirection::counterClockwise)),
        same<Ellipse>("d 2", ellipse(",'d':2"), direction<Ellipse>(PathDirection::userSetClockwise)),
        {"d 0", ellipse(",'d':0"), dataCorrupted, direction<Ellipse>(PathDirection::clockwise)},
        {"d 4", ellipse(",'d':4"), dataCorrupted, direction<Ellipse>(PathDirection::clockwise)},
        {"d text", ellipse(",'d':'3'"), typeMismatch, direction<Ellipse>(PathDirection::clockwise)},
        {"no position", "{'ty':'el'," + size + "}", keyNotFound, Failure::dictionary("Ellipse", 39)},
        {"position not an object", "{'ty':'el','p':5," + size + "}", typeMismatch, Failure::dictionary("Ellipse", 39)},
        {"no size", "{'ty':'el'," + position + "}", keyNotFound, Failure::dictionary("Ellipse", 41)},
        {"own keys before base keys", "{'nm':3," + position + "}", keyNotFound, Failure::dictionary("Ellipse", 41)},
    });
}

// Each failing row leaves out one required key, and the dictionary failure has a different number
// for each: 32 for position, 34 for size, 36 for the radius.
TEST(Rectangle, KeysInBothDecoders) {
    testing::run<Rectangle>({
        same<Rectangle>("complete", "{'ty':'rc','p':{'k':[0,0]},'s':{'k':[4,2]},'r':{'k':1}}",
                        Check<Rectangle>([](const Rectangle& item) {
                            // No 'd' is given, so this is the default direction.
                            EXPECT_EQ(item.direction, PathDirection::clockwise);
                            EXPECT_EQ(testing::constantValue(item.cornerRadius), TaveloVector1D(1));
                        })),
        {"no position", "{'ty':'rc','s':{'k':[4,2]},'r':{'k':1}}", keyNotFound, Failure::dictionary("Rectangle", 32)},
        {"no size", "{'ty':'rc','p':{'k':[0,0]},'r':{'k':1}}", keyNotFound, Failure::dictionary("Rectangle", 34)},
        {"no radius", "{'ty':'rc','p':{'k':[0,0]},'s':{'k':[4,2]}}", keyNotFound, Failure::dictionary("Rectangle", 36)},
    });
}

// The inner keys are optional even for a star, and a null counts as absent. A bare number there
// fails the keyed decoder but leaves the dictionary one with a null radius; an object that does
// not decode fails both. For 'sy', a number outside the known types is corrupt data (67), while
// text or a missing key is caught earlier (65).
TEST(Star, KeysInBothDecoders) {
    // Holds the required keys except 'sy', so that star("") doubles as the document for the
    // missing type.
    const std::string common = "'p':{'k':[0,0]},'or':{'k':20},'os':{'k':0},'r':{'k':0},'pt':{'k':5}";
    auto star = [&](const std::string& extra) { return "{'ty':'sr'," + common + extra + "}"; };
    testing::run<Star>({
        same<Star>("polygon without inner keys", star(",'sy':2"), Check<Star>([](const Star& item) {
                       EXPECT_EQ(item.starType, StarType::polygon);
                       EXPECT_EQ(item.innerRadius, nullptr);
                       EXPECT_EQ(item.innerRoundness, nullptr);
                   })),
        same<Star>("star with inner keys", star(",'sy':1,'ir':{'k':10},'is':{'k':30}"), Check<Star>([](const Star& item) {
                       EXPECT_EQ(item.starType, StarType::star);
                       EXPECT_EQ(testing::constantValue(item.innerRadius), TaveloVector1D(10));
                       EXPECT_EQ(testing::constantValue(item.innerRoundness), TaveloVector1D(30));
                   })),
        same<Star>("null inner radius", star(",'sy':1,'ir':null"),
                   Check<Star>([](const Star& item) { EXPECT_EQ(item.innerRadius, nullptr); })),
        {"inner radius a bare number", star(",'sy':1,'ir':5"), typeMismatch,
         Check<Star>([](const Star& item) { EXPECT_EQ(item.innerRadius, nullptr); })},
        {"inner radius that does not decode", star(",'sy':1,'ir':{'x':1}"), keyNotFound,
         Failure::dictionary("KeyframeGroup", 166)},
        {"sy 3", star(",'sy':3"), dataCorrupted, Failure::dictionary("Star", 67)},
        {"sy -1", star(",'sy':-1"), dataCorrupted, Failure::dictionary("Star", 67)},
        {"sy text", star(",'sy':'1'"), typeMismatch, Failure::dictionary("Star", 65)},
        {"no sy", star(""), keyNotFound, Failure::dictionary("Star", 65)},
        {"first missing key is reported", "{'ty':'sr','or':{'k':20}}", keyNotFound, Failure::dictionary("Star", 45)},
        {"no points", "{'ty':'sr','p':{'k':[0,0]},'or':{'k':20},'os':{'k':0},'r':{'k':0},'sy':1}", keyNotFound,
         Failure::dictionary("Star", 63)},
    });
}

// An absent inner radius or roundness is written as an explicit null, which the decoders read back
// as absent.
TEST(Star, EncodesAbsentInnerKeysAsNull) {
    const auto polygon = testing::decode<Star>(
        testing::Via::dictionary, "{'ty':'sr','p':{'k':[0,0]},'or':{'k':20},'os':{'k':0},'r':{'k':0},'pt':{'k':5},'sy':2}");
    const std::string text = testing::encoded(*polygon);
    // Searching for both keys in one string also fixes their order and that nothing stands between
    // them.
    EXPECT_NE(text.find(R"("ir":null,"is":null)"), std::string::npos) << text;
}

// Unlike the ellipse, a path without 'd' has no direction at all instead of clockwise. The
// dictionary decoder likewise turns an invalid 'd' into no direction, while the keyed decoder
// fails.
TEST(Shape, KeysInBothDecoders) {
    // The arrays 'v', 'i' and 'o' have the same length, one vertex with its two tangents per
    // index.
    const std::string path = "'ks':{'k':{'c':false,'v':[[0,0],[1,1]],'i':[[0,0],[0,0]],'o':[[0,0],[0,0]]}}";
    auto shape = [&](const std::string& extra) { return "{'ty':'sh'," + path + extra + "}"; };
    auto noDirection = Check<Shape>([](const Shape& item) { EXPECT_EQ(item.direction, std::nullopt); });
    testing::run<Shape>({
        same<Shape>("without d", shape(""), noDirection),
        same<Shape>("d 3", shape(",'d':3"), Check<Shape>([](const Shape& item) {
                        EXPECT_EQ(item.direction, PathDirection::counterClockwise);
                    })),
        {"d 0", shape(",'d':0"), dataCorrupted, noDirection},
        {"d text", shape(",'d':'x'"), typeMismatch, noDirection},
        {"no path", "{'ty':'sh'}", keyNotFound, Failure::dictionary("Shape", 23)},
    });
}

// An absent direction is left out of the text, not written as null as the star does with its inner
// keys.
TEST(Shape, EncodingLeavesOutAnAbsentDirection) {
    const auto shape = testing::decode<Shape>(testing::Via::keyed,
                                              "{'ty':'sh','ks':{'k':{'c':false,'v':[[0,0]],'i':[[0,0]],'o':[[0,0]]}}}");
    // With both quotes in the search, the base key "hd" cannot match by accident.
    EXPECT_EQ(testing::encoded(*shape).find(R"("d")"), std::string::npos);
}

} // namespace
} // namespace tavelo
