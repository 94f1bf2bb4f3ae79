/*
 * Checks how text documents, text animators, glyphs and font lists are read by the keyed and the
 * dictionary decoder, using rows of text with one expected outcome per decoder. Small builders
 * supply the keys that a valid object needs, so that a row shows just the key under test. Other
 * tests follow the decoded values further: text is interpolated and evaluated at keyframes, and an
 * animator is encoded and decoded again. Together they fix which malformed keys are fatal, which
 * are dropped and which are replaced by a default.
 */
#include "ModelTestSupport.hpp"

#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/model/Font.hpp"
#include "tavelo/model/Glyph.hpp"
#include "tavelo/model/TextAnimator.hpp"
#include "tavelo/model/TextDocument.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using testing::Failure;
using testing::same;
using Kind = DecodingError::Kind;

// These are required keys without the surrounding braces. 'j' and 'tr' are required as well but
// left out, since most rows vary them, so each caller has to add both.
constexpr std::string_view kDocument = "'t': 'Hi', 's': 12, 'f': 'Sans', 'lh': 14";

// The comma is written unconditionally, so `more` must not be empty.
std::string textDocument(std::string_view more) { return "{" + std::string(kDocument) + ", " + std::string(more) + "}"; }

TEST(TextDocument, DecodesByBothDecoders) {
    using Doc = TextDocument;
    // The returned check outlives this call, so it captures `expected` by value; a reference would
    // dangle by the time the row runs.
    const auto justification = [](TextJustification expected) {
        return testing::Check<Doc>([=](const Doc& d) { EXPECT_EQ(d.justification, expected); });
    };
    const auto dictionaryFailure = [](unsigned line) { return Failure::dictionary("TextDocument", line); };
    // Required keys fail in both decoders, but the dictionary decoder separates a wrong type from
    // a bad value: 'j' as text fails at 30, while 7 and -1 are numbers outside the known cases and
    // fail at 32. 'tr' must be a whole number, so 12.5 is rejected and 12 accepted. 'ls' may be
    // absent, yet a wrong type there is fatal even for the dictionary decoder, unlike 'fc', 'sw'
    // and 'of'.
    testing::run<Doc>({
        same<Doc>("j 3", textDocument("'j': 3, 'tr': 0"), justification(TextJustification::justifyLastLineLeft)),
        {"j 7", textDocument("'j': 7, 'tr': 0"), Failure::keyed(Kind::dataCorrupted), dictionaryFailure(32)},
        {"j -1", textDocument("'j': -1, 'tr': 0"), Failure::keyed(Kind::dataCorrupted), dictionaryFailure(32)},
        {"j text", textDocument("'j': 'left', 'tr': 0"), Failure::keyed(Kind::typeMismatch), dictionaryFailure(30)},
        {"tr 12.5", textDocument("'j': 0, 'tr': 12.5"), Failure::keyed(Kind::dataCorrupted), dictionaryFailure(35)},
        same<Doc>("tr 12", textDocument("'j': 0, 'tr': 12"),
                  testing::Check<Doc>([](const Doc& d) { EXPECT_EQ(d.tracking, 12); })),
        {"fc as text", textDocument("'j': 0, 'tr': 0, 'fc': 'red'"), Failure::keyed(Kind::typeMismatch),
         testing::Check<Doc>([](const Doc& d) { EXPECT_FALSE(d.fillColorData); })},
        {"sw and of of the wrong type", textDocument("'j': 0, 'tr': 0, 'sw': 'wide', 'of': 'yes'"),
         Failure::keyed(Kind::typeMismatch), testing::Check<Doc>([](const Doc& d) {
             // The dictionary decoder drops each bad key on its own and still returns the
             // document.
             EXPECT_FALSE(d.strokeWidth);
             EXPECT_FALSE(d.strokeOverFill);
         })},
        {"ls of the wrong type", textDocument("'j': 0, 'tr': 0, 'ls': 'low'"), Failure::keyed(Kind::typeMismatch),
         dictionaryFailure(37)},
        same<Doc>("no optional key", textDocument("'j': 0, 'tr': 0"), testing::Check<Doc>([](const Doc& d) {
                      EXPECT_FALSE(d.baseline);
                      EXPECT_FALSE(d.fillColorData);
                      EXPECT_FALSE(d.strokeColorData);
                      EXPECT_FALSE(d.strokeWidth);
                      EXPECT_FALSE(d.strokeOverFill);
                      EXPECT_FALSE(d.textFramePosition);
                      EXPECT_FALSE(d.textFrameSize);
                  })),
        same<Doc>("box text", textDocument("'j': 0, 'tr': 0, 'ps': [1, 2], 'sz': [30, 40]"),
                  testing::Check<Doc>([](const Doc& d) {
                      // A list of two numbers fills x and y, and z becomes 0.
                      EXPECT_EQ(d.textFramePosition, TaveloVector3D(1, 2, 0));
                      EXPECT_EQ(d.textFrameSize, TaveloVector3D(30, 40, 0));
                  })),
        {"no t", "{'s': 12, 'f': 'Sans', 'j': 0, 'tr': 0, 'lh': 14}", Failure::keyed(Kind::keyNotFound),
         dictionaryFailure(27)},
        {"no s", "{'t': 'Hi', 'f': 'Sans', 'j': 0, 'tr': 0, 'lh': 14}", Failure::keyed(Kind::keyNotFound),
         dictionaryFailure(28)},
        {"no f", "{'t': 'Hi', 's': 12, 'j': 0, 'tr': 0, 'lh': 14}", Failure::keyed(Kind::keyNotFound),
         dictionaryFailure(29)},
        {"no lh", "{'t': 'Hi', 's': 12, 'f': 'Sans', 'j': 0, 'tr': 0}", Failure::keyed(Kind::keyNotFound),
         dictionaryFailure(36)},
    });
}

TEST(TextDocument, ValueMustBeAnObject) {
    // `fromValue` signals failure through its empty result and writes the place of the failure
    // here, so no exception is expected.
    InitializableSite failure{};
    EXPECT_FALSE(TextDocument::fromValue(JSONDocument::parse("[1]").root(), &failure));
    EXPECT_EQ(failure.file, "TextDocument");
    EXPECT_EQ(failure.line, 64u);
}

TEST(TextDocument, InterpolatesByAStep) {
    const auto a = testing::decode<TextDocument>(testing::Via::dictionary, textDocument("'j': 0, 'tr': 0"));
    const auto b = testing::decode<TextDocument>(testing::Via::dictionary, "{'t': 'Bye', 's': 20, 'f': 'Serif', 'j': 1, 'tr': 5, 'lh': 24}");
    // Text cannot be blended, so any amount below 1 yields the whole first document, including its
    // size and tracking. Even 0.999 gives size 12, not a value near 20.
    for (const CGFloat amount : {0.0, 0.5, 0.999}) EXPECT_EQ(interpolate(*a, *b, amount), *a) << amount;
    EXPECT_EQ(interpolate(*a, *b, 1.0), *b);
}


// Keyframed text, read by both decoders and evaluated: it changes at the keyframe, never between.
TEST(TextDocument, KeyframedTextChangesInSteps) {
    // The keys 't' and 's' occur at two levels: outside they are the frame and the value of a
    // keyframe, inside the value they are the text and its size. The keyframes sit at frames 0 and
    // 10.
    const std::string group = "{'k': [{'t': 0, 's': " + textDocument("'j': 0, 'tr': 0") +
                              "}, {'t': 10, 's': {'t': 'Bye', 's': 12, 'f': 'Sans', 'j': 0, 'tr': 0, 'lh': 14}}]}";
    for (const auto via : {testing::Via::keyed, testing::Via::dictionary}) {
        const auto keyframes = testing::decode<KeyframeGroup<TextDocument>>(via, group);
        // A wrong count ends the test here, before an interpolator is built on the list.
        ASSERT_EQ(keyframes->keyframes().size(), 2u);
        KeyframeInterpolator<TextDocument> interpolator(keyframes->keyframes());
        EXPECT_EQ(interpolator.value(0).text, "Hi");
        // The first text holds right up to the second keyframe; frame 10 itself already belongs to
        // the new text.
        EXPECT_EQ(interpolator.value(9.9).text, "Hi");
        EXPECT_EQ(interpolator.value(10).text, "Bye");
    }
}

// `properties` goes inside 'a', and `selector` is a complete key with its value. Passing an empty
// `selector` removes both the key and its comma, which is how the row without a range selector is
// made.
std::string animator(std::string_view properties, std::string_view selector = "'s': {}") {
    return "{'nm': 'A', 'a': {" + std::string(properties) + "}" + (selector.empty() ? "" : ", ") +
           std::string(selector) + "}";
}

TEST(TextAnimator, DecodesByBothDecoders) {
    using A = TextAnimator;
    const auto dictionaryFailure = [](unsigned line) { return Failure::dictionary("TextAnimator", line); };
    // The group has its 'k' key, but text is no valid value for it. Where the dictionary decoder
    // doesn't tolerate this, the failure comes from `KeyframeGroup` rather than from the animator.
    const std::string invalidGroup = "{'k': 'text'}";
    // Both 'r' and 'rz' feed `rotationZ`, and here 'r' wins in either decoder: 10 and 20 give 10.
    // The choice depends on the key being present, not on its being valid, so a broken 'r' leaves
    // the rotation empty in the dictionary decoder although 'rz' is fine. That decoder also drops
    // a broken fill colour but fails on a broken opacity. An unknown unit such as 3 is no error
    // and leaves `textRangeUnit` empty.
    testing::run<A>({
        same<A>("r wins over rz", animator("'r': {'k': 10}, 'rz': {'k': 20}"),
                testing::Check<A>([](const A& a) { EXPECT_EQ(testing::constantValue(a.rotationZ).value, 10); })),
        same<A>("rz alone", animator("'rz': {'k': 20}"),
                testing::Check<A>([](const A& a) { EXPECT_EQ(testing::constantValue(a.rotationZ).value, 20); })),
        {"no range selector", animator("", ""), testing::Check<A>([](const A& a) {
             // The keyed decoder treats a missing 's' as no range at all, whereas the dictionary
             // decoder fails without it.
             EXPECT_FALSE(a.start);
             EXPECT_FALSE(a.end);
             EXPECT_FALSE(a.textRangeUnit);
         }),
         dictionaryFailure(127)},
        {"no properties", "{'s': {}}", Failure::keyed(Kind::keyNotFound), dictionaryFailure(55)},
        {"broken opacity", animator("'o': " + invalidGroup), Failure::keyed(Kind::typeMismatch),
         Failure::dictionary("KeyframeGroup", 166)},
        {"broken fill colour", animator("'fc': " + invalidGroup), Failure::keyed(Kind::typeMismatch),
         testing::Check<A>([](const A& a) { EXPECT_FALSE(a.fillColor); })},
        {"property that is not an object", animator("'p': 5"), Failure::keyed(Kind::typeMismatch),
         testing::Check<A>([](const A& a) { EXPECT_FALSE(a.position); })},
        {"broken r is not replaced by rz", animator("'r': " + invalidGroup + ", 'rz': {'k': 20}"),
         Failure::keyed(Kind::typeMismatch), testing::Check<A>([](const A& a) { EXPECT_FALSE(a.rotationZ); })},
        {"broken range start", animator("", "'s': {'s': " + invalidGroup + "}"),
         testing::Check<A>([](const A& a) { EXPECT_FALSE(a.start); }), Failure::dictionary("KeyframeGroup", 166)},
        same<A>("unit 2", animator("", "'s': {'r': 2}"),
                testing::Check<A>([](const A& a) { EXPECT_EQ(a.textRangeUnit, TextRangeUnit::index); })),
        same<A>("unit 3", animator("", "'s': {'r': 3}"),
                testing::Check<A>([](const A& a) { EXPECT_FALSE(a.textRangeUnit); })),
        {"name of the wrong type", "{'nm': 5, 'a': {}, 's': {}}", Failure::keyed(Kind::typeMismatch),
         testing::Check<A>([](const A& a) { EXPECT_EQ(a.name, ""); })},
    });
}

// The encoder writes every key that is decoded, so that each decoder reads its output back whole.
TEST(TextAnimator, EncodingDecodesAgain) {
    // The eight properties with a single number carry the values 1 to 8, and 'rz' is used without
    // 'r', so no precedence rule is involved.
    const std::string every = animator(
        "'a': {'k': [1, 2, 3]}, 'p': {'k': [4, 5, 6]}, 's': {'k': [70, 80, 90]}, 'sk': {'k': 1}, 'sa': {'k': 2}, "
        "'rx': {'k': 3}, 'ry': {'k': 4}, 'rz': {'k': 5}, 'o': {'k': 6}, 'sc': {'k': [1, 0, 0]}, 'fc': {'k': [0, 1, 0]}, "
        "'sw': {'k': 7}, 't': {'k': 8}",
        "'s': {'s': {'k': 10}, 'e': {'k': 90}, 'r': 1}");
    for (const auto via : {testing::Via::keyed, testing::Via::dictionary}) {
        // The first output becomes the reference. Any of the four pairings of first and second
        // decoder must reproduce it exactly, which also requires a stable key order.
        const std::string encoded = testing::encoded(*testing::decode<TextAnimator>(via, every));
        for (const auto again : {testing::Via::keyed, testing::Via::dictionary}) {
            EXPECT_EQ(testing::encoded(*testing::decode<TextAnimator>(again, encoded)), encoded);
        }
        // The comparison above can't notice a key that the encoder leaves out, as it would be
        // absent from both texts. These searches look for two keys directly.
        EXPECT_NE(encoded.find("\"sk\""), std::string::npos);
        EXPECT_NE(encoded.find("\"r\":1"), std::string::npos);
    }
    // Without a range selector the output still holds "s", which the dictionary decoder requires.
    const auto bare = testing::decode<TextAnimator>(testing::Via::keyed, "{'a': {}}");
    EXPECT_NO_THROW(testing::decode<TextAnimator>(testing::Via::dictionary, testing::encoded(*bare)));
}

// Required keys again without braces; unlike the text document's set, this one is complete by
// itself.
constexpr std::string_view kGlyph = "'ch': 'A', 'size': 10, 'fFamily': 'Sans', 'style': 'Bold', 'w': 7";

// An empty `more` is allowed here and adds no comma.
std::string glyph(std::string_view more) {
    return "{" + std::string(kGlyph) + (more.empty() ? "" : ", ") + std::string(more) + "}";
}

TEST(Glyph, DecodesByBothDecoders) {
    // `count` is captured by value because the check is run after this lambda has returned.
    const auto shapeCount = [](std::size_t count) {
        return testing::Check<Glyph>([=](const Glyph& g) { EXPECT_EQ(g.shapes.size(), count); });
    };
    const auto dictionaryFailure = [](unsigned line) { return Failure::dictionary("Glyph", line); };
    // 'data' is lenient in both decoders: absent, a number or without 'shapes', it gives no
    // shapes. Once 'shapes' exists but isn't a list, the keyed decoder fails and the dictionary
    // decoder gives an empty list. An unknown kind of shape counts as one for the keyed decoder
    // and is skipped by the other.
    testing::run<Glyph>({
        same<Glyph>("no data", glyph(""), shapeCount(0)),
        same<Glyph>("data a number", glyph("'data': 5"), shapeCount(0)),
        same<Glyph>("data without shapes", glyph("'data': {}"), shapeCount(0)),
        {"shapes a text", glyph("'data': {'shapes': 'none'}"), Failure::keyed(Kind::typeMismatch), shapeCount(0)},
        same<Glyph>("shapes", glyph("'data': {'shapes': [{'ty': 'rd', 'r': {'k': 2}}]}"), shapeCount(1)),
        {"unknown shape kind", glyph("'data': {'shapes': [{'ty': 'zz'}]}"), shapeCount(1), shapeCount(0)},
        {"no ch", "{'size': 10, 'fFamily': 'Sans', 'style': 'Bold', 'w': 7}", Failure::keyed(Kind::keyNotFound),
         dictionaryFailure(32)},
        {"size text", "{'ch': 'A', 'size': '10', 'fFamily': 'Sans', 'style': 'Bold', 'w': 7}",
         Failure::keyed(Kind::typeMismatch), dictionaryFailure(33)},
        {"no w", "{'ch': 'A', 'size': 10, 'fFamily': 'Sans', 'style': 'Bold'}", Failure::keyed(Kind::keyNotFound),
         dictionaryFailure(36)},
    });
    // "data" with "shapes" is always written.
    EXPECT_NE(testing::encoded(*testing::decode<Glyph>(testing::Via::keyed, glyph(""))).find("\"data\":{\"shapes\":[]}"),
              std::string::npos);
}

TEST(FontList, DecodesByBothDecoders) {
    // For the dictionary decoder, a missing list and a list of numbers end at the same place, 47,
    // whereas a font object lacking a key fails inside the font, at 18. One bad font fails the
    // whole list.
    testing::run<FontList>({
        same<FontList>("empty", "{'list': []}",
                       testing::Check<FontList>([](const FontList& f) { EXPECT_TRUE(f.fonts.empty()); })),
        same<FontList>("one", "{'list': [{'fName': 'A-B', 'fFamily': 'A', 'fStyle': 'B', 'ascent': 70}]}",
                       testing::Check<FontList>([](const FontList& f) {
                           // The size is asserted first, since indexing an empty list would be
                           // undefined.
                           ASSERT_EQ(f.fonts.size(), 1u);
                           EXPECT_EQ(f.fonts[0]->name, "A-B");
                           EXPECT_EQ(f.fonts[0]->ascent, 70);
                       })),
        {"font without ascent", "{'list': [{'fName': 'A-B', 'fFamily': 'A', 'fStyle': 'B'}]}",
         Failure::keyed(Kind::keyNotFound), Failure::dictionary("Font", 18)},
        {"list of numbers", "{'list': [1]}", Failure::keyed(Kind::typeMismatch), Failure::dictionary("Font", 47)},
        {"no list", "{}", Failure::keyed(Kind::keyNotFound), Failure::dictionary("Font", 47)},
    });
}

} // namespace
} // namespace tavelo
