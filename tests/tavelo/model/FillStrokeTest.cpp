/*
 * Checks how fills, strokes, their gradient forms and dash elements decode through the keyed and
 * the dictionary decoder, and then what is made from them: a stroke copied with another width, the
 * encoded dash list and the keyframes of a dash configuration. Table rows give a label, a JSON
 * text, the keyed outcome and the dictionary outcome. Small builders supply the required keys, and
 * rows add what they are about. In these tables a bad optional key stops the keyed decoder, while
 * the dictionary decoder falls back to a default or leaves the property empty.
 */
#include "ModelTestSupport.hpp"
#include "tavelo/model/DashElement.hpp"
#include "tavelo/model/Fill.hpp"
#include "tavelo/model/GradientFill.hpp"
#include "tavelo/model/GradientStroke.hpp"
#include "tavelo/model/Stroke.hpp"

#include <cmath>
#include <limits>

namespace tavelo {
namespace {

using testing::Case;
using testing::Check;
using testing::Failure;
using testing::same;
using testing::Via;
using Kind = DecodingError::Kind;

const Failure keyNotFound = Failure::keyed(Kind::keyNotFound);
const Failure typeMismatch = Failure::keyed(Kind::typeMismatch);
const Failure dataCorrupted = Failure::keyed(Kind::dataCorrupted);

Check<Fill> fillRule(FillRule expected) {
    return [expected](const Fill& fill) { EXPECT_EQ(fill.fillRule, expected); };
}

// An unknown or non-numeric 'r' is an error for the keyed decoder and the non-zero rule for the
// dictionary one, the same rule that applies when the key is absent. 0 doesn't mean the default
// but a rule of its own, none.
TEST(Fill, KeysInBothDecoders) {
    auto fill = [](const std::string& extra) { return "{'ty':'fl','o':{'k':50},'c':{'k':[1,0,0]}" + extra + "}"; };
    testing::run<Fill>({
        same<Fill>("defaults", fill(""), Check<Fill>([](const Fill& item) {
                       EXPECT_EQ(item.fillRule, FillRule::nonZeroWinding);
                       EXPECT_EQ(testing::constantValue(item.opacity), TaveloVector1D(50));
                       EXPECT_EQ(item.opacityKeyframes(), item.opacity);
                   })),
        same<Fill>("r 2", fill(",'r':2"), fillRule(FillRule::evenOdd)),
        same<Fill>("r 0", fill(",'r':0"), fillRule(FillRule::none)),
        {"r 5", fill(",'r':5"), dataCorrupted, fillRule(FillRule::nonZeroWinding)},
        {"r text", fill(",'r':'2'"), typeMismatch, fillRule(FillRule::nonZeroWinding)},
        {"no opacity", "{'ty':'fl','c':{'k':[1,0,0]}}", keyNotFound, Failure::dictionary("Fill", 31)},
        {"colour not an object", "{'ty':'fl','o':{'k':50},'c':[1,0,0]}", typeMismatch, Failure::dictionary("Fill", 33)},
    });
}

const std::string kStrokeKeys = "'o':{'k':100},'c':{'k':[0,0,1]},'w':{'k':3}";

// The extra keys bring their own leading comma, so an empty string still leaves valid JSON.
std::string stroke(const std::string& extra) { return "{'ty':'st'," + kStrokeKeys + extra + "}"; }

Check<Stroke> noDashes = [](const Stroke& item) { EXPECT_EQ(item.dashPattern, std::nullopt); };

// Cap, join and limit are round, round and 4 when absent, and in the dictionary decoder also when
// they can't be read. A dash list that can't be read ends up absent there. Opacity, colour and
// width are required: leaving one out fails both decoders, and the dictionary number tells which
// it was, 27, 29 or 31.
TEST(Stroke, KeysInBothDecoders) {
    testing::run<Stroke>({
        same<Stroke>("defaults", stroke(""), Check<Stroke>([](const Stroke& item) {
                         EXPECT_EQ(item.lineCap, LineCap::round);
                         EXPECT_EQ(item.lineJoin, LineJoin::round);
                         EXPECT_EQ(item.miterLimit, 4);
                         EXPECT_EQ(item.dashPattern, std::nullopt);
                         EXPECT_EQ(item.strokeColor(), item.color);
                     })),
        same<Stroke>("cap, join and limit", stroke(",'lc':3,'lj':1,'ml':2.5"), Check<Stroke>([](const Stroke& item) {
                         EXPECT_EQ(item.lineCap, LineCap::square);
                         EXPECT_EQ(item.lineJoin, LineJoin::miter);
                         EXPECT_EQ(item.miterLimit, 2.5);
                     })),
        {"lc 7", stroke(",'lc':7"), dataCorrupted,
         Check<Stroke>([](const Stroke& item) { EXPECT_EQ(item.lineCap, LineCap::round); })},
        {"lj text", stroke(",'lj':'1'"), typeMismatch,
         Check<Stroke>([](const Stroke& item) { EXPECT_EQ(item.lineJoin, LineJoin::round); })},
        {"ml text", stroke(",'ml':'x'"), typeMismatch,
         Check<Stroke>([](const Stroke& item) { EXPECT_EQ(item.miterLimit, 4); })},
        same<Stroke>("empty dash list stays present", stroke(",'d':[]"), Check<Stroke>([](const Stroke& item) {
                         // An empty 'd' must stay distinct from no 'd', since encoding writes the
                         // first as [] and omits the second.
                         ASSERT_TRUE(item.dashPattern.has_value());
                         EXPECT_TRUE(item.dashPattern->empty());
                     })),
        same<Stroke>("dash list", stroke(",'d':[{'n':'d','v':{'k':4}},{'n':'g','v':{'k':2}}]"),
                     Check<Stroke>([](const Stroke& item) {
                         ASSERT_TRUE(item.dashPattern.has_value());
                         ASSERT_EQ(item.dashPattern->size(), 2u);
                         EXPECT_EQ((*item.dashPattern)[1].type, DashElementType::gap);
                     })),
        // One broken element drops the dictionary decoder's whole list, the stroke still decodes.
        {"a broken dash element", stroke(",'d':[{'n':'d','v':{'k':4}},{'n':'x','v':{'k':2}}]"), dataCorrupted, noDashes},
        {"dash list not a list", stroke(",'d':5"), typeMismatch, noDashes},
        {"dash list of numbers", stroke(",'d':[5]"), typeMismatch, noDashes},
        {"no opacity", "{'ty':'st','c':{'k':[0,0,1]},'w':{'k':3}}", keyNotFound, Failure::dictionary("Stroke", 27)},
        {"no colour", "{'ty':'st','o':{'k':100},'w':{'k':3}}", keyNotFound, Failure::dictionary("Stroke", 29)},
        {"no width", "{'ty':'st','o':{'k':100},'c':{'k':[0,0,1]}}", keyNotFound, Failure::dictionary("Stroke", 31)},
    });
}

TEST(Stroke, EncodesTheDashListOnlyWhenPresent) {
    for (const Via via : {Via::keyed, Via::dictionary}) {
        EXPECT_EQ(testing::encoded(*testing::decode<Stroke>(via, stroke(""))).find(R"("d")"), std::string::npos);
        EXPECT_NE(testing::encoded(*testing::decode<Stroke>(via, stroke(",'d':[]"))).find(R"("d":[])"),
                  std::string::npos);
    }
}

const std::string kGradientKeys = "'o':{'k':100},'s':{'k':[0,0]},'e':{'k':[10,0]}";
// The count is 'p', and the colours sit one level down in 'k', whose own 'k' is the constant: one
// flat list of numbers that decoding keeps as it is.
const std::string kGradientData = "'g':{'p':2,'k':{'k':[0,1,0,0,1,0,0,1]}}";

// 't' isn't included, so callers have to add it; the row without 't' relies on this.
std::string gradientFill(const std::string& extra) {
    return "{'ty':'gf'," + kGradientKeys + "," + kGradientData + extra + "}";
}

// The two highlight keys are optional and null when absent; one that can't be read is an error for
// the keyed decoder and null for the dictionary one. A 't' of 3 is found but has no matching type,
// hence the number 46 and not the 44 of an absent 't'. In the row with the count 2.5 the colours
// are valid, so the failure comes from the count.
TEST(GradientFill, KeysInBothDecoders) {
    testing::run<GradientFill>({
        same<GradientFill>("defaults", gradientFill(",'t':1"), Check<GradientFill>([](const GradientFill& item) {
                               EXPECT_EQ(item.gradientType, GradientType::linear);
                               EXPECT_EQ(item.numberOfColors, 2);
                               EXPECT_EQ(item.highlightLength, nullptr);
                               EXPECT_EQ(item.highlightAngle, nullptr);
                               EXPECT_EQ(item.fillRule, FillRule::nonZeroWinding);
                               EXPECT_EQ(testing::constantValue(item.colors),
                                         (std::vector<double>{0, 1, 0, 0, 1, 0, 0, 1}));
                               EXPECT_EQ(item.gradientColors(), item.colors);
                           })),
        same<GradientFill>("highlight", gradientFill(",'t':2,'h':{'k':30},'a':{'k':45}"),
                           Check<GradientFill>([](const GradientFill& item) {
                               EXPECT_EQ(testing::constantValue(item.highlightLength), TaveloVector1D(30));
                               EXPECT_EQ(testing::constantValue(item.highlightAngle), TaveloVector1D(45));
                           })),
        {"highlight that does not decode", gradientFill(",'t':2,'h':{'x':1}"), keyNotFound,
         Check<GradientFill>([](const GradientFill& item) { EXPECT_EQ(item.highlightLength, nullptr); })},
        {"highlight a bare number", gradientFill(",'t':2,'a':5"), typeMismatch,
         Check<GradientFill>([](const GradientFill& item) { EXPECT_EQ(item.highlightAngle, nullptr); })},
        {"t 3", gradientFill(",'t':3"), dataCorrupted, Failure::dictionary("GradientFill", 46)},
        {"no t", gradientFill(""), keyNotFound, Failure::dictionary("GradientFill", 44)},
        {"no g", "{'ty':'gf'," + kGradientKeys + ",'t':1}", keyNotFound, Failure::dictionary("GradientFill", 59)},
        {"no colours", "{'ty':'gf'," + kGradientKeys + ",'t':1,'g':{'p':2}}", keyNotFound,
         Failure::dictionary("GradientFill", 60)},
        {"count not an integer", "{'ty':'gf'," + kGradientKeys + ",'t':1,'g':{'p':2.5,'k':{'k':[0]}}}", dataCorrupted,
         Failure::dictionary("GradientFill", 62)},
        {"no opacity", "{'ty':'gf','s':{'k':[0,0]},'e':{'k':[10,0]},'t':1," + kGradientData + "}", keyNotFound,
         Failure::dictionary("GradientFill", 38)},
        {"no end", "{'ty':'gf','o':{'k':100},'s':{'k':[0,0]},'t':1," + kGradientData + "}", keyNotFound,
         Failure::dictionary("GradientFill", 42)},
    });
}

// Unlike gradientFill this includes 't', so the rows with another 't' spell out the whole text
// instead of adding the key a second time.
std::string gradientStroke(const std::string& extra) {
    return "{'ty':'gs'," + kGradientKeys + ",'t':1,'w':{'k':2}," + kGradientData + extra + "}";
}

// A dash element without a value costs the dictionary decoder the whole list but not the stroke.
// The parts of 'g' fail separately there: 93 when 'g' is missing, 94 when the colours are no
// object, 96 when the count is missing.
TEST(GradientStroke, KeysInBothDecoders) {
    testing::run<GradientStroke>({
        same<GradientStroke>("defaults", gradientStroke(""), Check<GradientStroke>([](const GradientStroke& item) {
                                 EXPECT_EQ(item.lineCap, LineCap::round);
                                 EXPECT_EQ(item.lineJoin, LineJoin::round);
                                 EXPECT_EQ(item.miterLimit, 4);
                                 // A gradient stroke has no single colour to offer, so users of
                                 // strokeColor() have to handle null.
                                 EXPECT_EQ(item.strokeColor(), nullptr);
                                 EXPECT_EQ(item.dashPattern, std::nullopt);
                             })),
        {"broken dash element", gradientStroke(",'d':[{'n':'d'}]"), keyNotFound,
         Check<GradientStroke>([](const GradientStroke& item) { EXPECT_EQ(item.dashPattern, std::nullopt); })},
        {"t 4", "{'ty':'gs'," + kGradientKeys + ",'t':4,'w':{'k':2}," + kGradientData + "}", dataCorrupted,
         Failure::dictionary("GradientStroke", 61)},
        {"t text", "{'ty':'gs'," + kGradientKeys + ",'t':'1','w':{'k':2}," + kGradientData + "}", typeMismatch,
         Failure::dictionary("GradientStroke", 59)},
        {"no start", "{'ty':'gs','o':{'k':100},'e':{'k':[10,0]},'t':1,'w':{'k':2}," + kGradientData + "}", keyNotFound,
         Failure::dictionary("GradientStroke", 55)},
        {"no width", "{'ty':'gs'," + kGradientKeys + ",'t':1," + kGradientData + "}", keyNotFound,
         Failure::dictionary("GradientStroke", 74)},
        {"no g", "{'ty':'gs'," + kGradientKeys + ",'t':1,'w':{'k':2}}", keyNotFound,
         Failure::dictionary("GradientStroke", 93)},
        {"colours not an object", "{'ty':'gs'," + kGradientKeys + ",'t':1,'w':{'k':2},'g':{'p':2,'k':[0]}}",
         typeMismatch, Failure::dictionary("GradientStroke", 94)},
        {"no count", "{'ty':'gs'," + kGradientKeys + ",'t':1,'w':{'k':2},'g':{'k':{'k':[0]}}}", keyNotFound,
         Failure::dictionary("GradientStroke", 96)},
    });
}

TEST(StrokeCopy, ReplacesOnlyTheWidth) {
    const auto width = constantKeyframes(TaveloVector1D(9));
    // Cap, join, limit, highlight and dash list are set to something other than their defaults.
    // Otherwise a copy that lost one of them and got round, 4 or null instead would still pass.
    const auto original = testing::decode<GradientStroke>(
        Via::dictionary, gradientStroke(",'h':{'k':3},'lc':3,'lj':3,'ml':7,'d':[{'n':'d','v':{'k':1}}]"));
    // The cast yields null if the copy isn't a GradientStroke, and the assertion stops the test
    // before the pointer is used.
    const auto copied = std::dynamic_pointer_cast<const GradientStroke>(original->copy(width));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->width, width);
    EXPECT_EQ(copied->type, ShapeType::gradientStroke);
    // The groups are compared by pointer: the copy shares them with the original and doesn't
    // rebuild them.
    EXPECT_EQ(copied->colors, original->colors);
    EXPECT_EQ(copied->startPoint, original->startPoint);
    EXPECT_EQ(copied->endPoint, original->endPoint);
    EXPECT_EQ(copied->highlightLength, original->highlightLength);
    EXPECT_EQ(copied->numberOfColors, 2);
    EXPECT_EQ(copied->lineCap, LineCap::square);
    EXPECT_EQ(copied->lineJoin, LineJoin::bevel);
    EXPECT_EQ(copied->miterLimit, 7);
    ASSERT_TRUE(copied->dashPattern.has_value());
    EXPECT_EQ((*copied->dashPattern)[0].value, (*original->dashPattern)[0].value);
    EXPECT_NE(original->width, width);

    const auto solid = testing::decode<Stroke>(Via::keyed, stroke(""));
    const auto solidCopy = std::dynamic_pointer_cast<const Stroke>(solid->copy(width));
    ASSERT_NE(solidCopy, nullptr);
    EXPECT_EQ(solidCopy->width, width);
    EXPECT_EQ(solidCopy->color, solid->color);
    EXPECT_EQ(solidCopy->type, ShapeType::stroke);
}

// Neither decoder has a fallback here, so a broken element always reaches the list that holds it.
// In the dictionary decoder a missing type and one that isn't text both fail with 23, an unknown
// letter with 25 and a missing value with 28.
TEST(DashElement, KeysInBothDecoders) {
    testing::run<DashElement>({
        same<DashElement>("offset", "{'n':'o','v':{'k':2}}", Check<DashElement>([](const DashElement& element) {
                              EXPECT_EQ(element.type, DashElementType::offset);
                              EXPECT_EQ(testing::constantValue(element.value), TaveloVector1D(2));
                          })),
        {"unknown type", "{'n':'x','v':{'k':2}}", dataCorrupted, Failure::dictionary("DashPattern", 25)},
        {"type not text", "{'n':1,'v':{'k':2}}", typeMismatch, Failure::dictionary("DashPattern", 23)},
        {"no type", "{'v':{'k':2}}", keyNotFound, Failure::dictionary("DashPattern", 23)},
        {"no value", "{'n':'d'}", keyNotFound, Failure::dictionary("DashPattern", 28)},
    });
}

// The list has to decode in full: the dictionary decoder drops a list with a broken element, and
// value() then throws.
std::vector<DashElement> dashElements(const std::string& list) {
    return testing::decode<Stroke>(Via::dictionary, stroke(",'d':" + list))->dashPattern.value();
}

// Reduces keyframes to their numbers. A constant gives a single one, so an expected {3} also shows
// that no further keyframe was added.
std::vector<double> valuesOf(const std::vector<Keyframe<TaveloVector1D>>& keyframes) {
    std::vector<double> values;
    for (const auto& keyframe : keyframes) values.push_back(keyframe.value.value);
    return values;
}

// Zero lengths, negative zero included, are replaced by 0.01, which isUsableDashPattern can
// recognise. Here 0 and -0.0 become [0.01, 0.01], and that pattern is refused. The offset 5 goes
// to the phase and doesn't count as a length, so three elements leave two dashes.
TEST(DashConfiguration, ZeroLengthsBecomeARecognisableUnusablePattern) {
    const auto configuration =
        dashConfiguration(dashElements("[{'n':'d','v':{'k':0}},{'n':'g','v':{'k':-0.0}},{'n':'o','v':{'k':5}}]"));
    ASSERT_EQ(configuration.dashes.size(), 2u);
    EXPECT_EQ(valuesOf(configuration.dashes[0]), std::vector<double>{0.01});
    EXPECT_EQ(valuesOf(configuration.dashes[1]), std::vector<double>{0.01});
    EXPECT_EQ(valuesOf(configuration.dashPhase), std::vector<double>{5});
    const std::vector<CGFloat> atFrame{configuration.dashes[0][0].value.value, configuration.dashes[1][0].value.value};
    EXPECT_FALSE(isUsableDashPattern(atFrame));
}

// Lengths follow the list and aren't sorted by type: the gap 3 comes before the dash 4. Offsets
// are taken out wherever they stand, and the later one wins, so the phase is 2 and not 1. For an
// empty list the phase is empty too, with no zero keyframe in its place.
TEST(DashConfiguration, KeepsListOrderAndTheLastOffset) {
    const auto configuration = dashConfiguration(
        dashElements("[{'n':'o','v':{'k':1}},{'n':'g','v':{'k':3}},{'n':'d','v':{'k':4}},{'n':'o','v':{'k':2}}]"));
    ASSERT_EQ(configuration.dashes.size(), 2u);
    EXPECT_EQ(valuesOf(configuration.dashes[0]), std::vector<double>{3});
    EXPECT_EQ(valuesOf(configuration.dashes[1]), std::vector<double>{4});
    EXPECT_EQ(valuesOf(configuration.dashPhase), std::vector<double>{2});
    EXPECT_TRUE(dashConfiguration({}).dashPhase.empty());
}

// Replacing a zero may change nothing but the value. The second keyframe goes from 0 to 0.01 but
// keeps its time 12, its hold flag and the tangent (0.7, 1), which comes from the 'i' of the first
// record. The first keyframe isn't zero and stays 4.
TEST(DashConfiguration, ReplacedKeyframesKeepTimingAndTangents) {
    const auto configuration = dashConfiguration(dashElements(
        "[{'n':'d','v':{'k':[{'s':[4],'e':[0],'t':0,'o':{'x':0.3,'y':0},'i':{'x':0.7,'y':1}},{'s':[0],'t':12,'h':1}]}}]"));
    ASSERT_EQ(configuration.dashes.size(), 1u);
    const auto& keyframes = configuration.dashes[0];
    ASSERT_EQ(keyframes.size(), 2u);
    EXPECT_EQ(keyframes[0].value.value, 4);
    EXPECT_EQ(keyframes[1].value.value, 0.01);
    EXPECT_EQ(keyframes[1].time, 12);
    EXPECT_TRUE(keyframes[1].isHold);
    EXPECT_EQ(keyframes[1].inTangent(), (TaveloVector2D(0.7, 1)));
}

// A pattern is unusable when it is empty or when all its lengths are 0.01; one other length, as in
// {0.01, 2}, makes it usable. A plain 0 counts as other too, so zeros are caught only after
// dashConfiguration has replaced them. NaN equals no number, 0.01 included, and therefore passes
// as usable.
TEST(DashPattern, Usability) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::vector<CGFloat> lengths;
        bool usable;
    } cases[] = {
        {{}, false}, {{0.01}, false}, {{0.01, 0.01, 0.01}, false},
        {{0.01, 2}, true}, {{0}, true}, {{nan}, true}, {{4, 2}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUsableDashPattern(c.lengths), c.usable) << ::testing::PrintToString(c.lengths);
    }
}

} // namespace
} // namespace tavelo
