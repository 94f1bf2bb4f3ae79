/*
 * Runs small animation texts through the keyed and the dictionary decoder and compares each
 * outcome with an expected model or failure. A table row gives a name, the text, the outcome for
 * the keyed decoder and then the one for the dictionary decoder, while `same` states a single
 * outcome for both. A check in one place and a failure in the other therefore records a difference
 * between the decoders. The last test starts from raw bytes instead, so that parsing errors and a
 * wrong root value are covered too.
 */
#include "ModelTestSupport.hpp"

#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using testing::Failure;
using testing::same;
using Kind = DecodingError::Kind;
using A = TaveloAnimation;
using Check = testing::Check<A>;

// Both arguments are pasted in unchanged, and the comma is added only when `more` has text:
// "'ddd': 1" gives "'layers': [], 'ddd': 1}", an empty `more` gives "'layers': []}". A row that
// needs one of the fixed keys missing or changed has to spell out its whole text.
std::string document(std::string_view more, std::string_view layers = "[]") {
    return "{'v': '5', 'ip': 0, 'op': 60, 'fr': 30, 'w': 10, 'h': 10, 'layers': " + std::string(layers) +
           (more.empty() ? "" : ", ") + std::string(more) + "}";
}

constexpr std::string_view kMarkers = "'markers': [{'cm': 'a', 'tm': 0, 'dr': 5}, {'cm': 'b', 'tm': 5, 'dr': 5}, "
                                      "{'cm': 'a', 'tm': 10, 'dr': 0}]";

// The number is part of the expected failure, so it must be updated when the place that reports
// the failure in the decoder moves.
Failure dictionaryFailure(unsigned line) { return Failure::dictionary("TaveloAnimation", line); }

TEST(TaveloAnimation, DecodesByBothDecoders) {
    // The dictionary decoder forgives some bad optional values: 'chars' as an object leaves
    // `glyphs` empty, and 'ddd' 2 falls back to `type2d`. The keyed decoder fails on both. A glyph
    // that is itself incomplete fails in either decoder.
    testing::run<A>({
        same<A>("no markers", document(""), Check([](const A& a) {
                    EXPECT_FALSE(a.markers);
                    EXPECT_FALSE(a.markerMap);
                    EXPECT_TRUE(a.markerNames().empty());
                    EXPECT_FALSE(a.glyphs);
                    EXPECT_FALSE(a.fonts);
                    EXPECT_FALSE(a.assetLibrary);
                })),
        same<A>("empty markers", document("'markers': []"), Check([](const A& a) {
                    // An empty list is not the same as a missing key: both optionals hold a value
                    // here, and the assertion stops the test before they are dereferenced.
                    ASSERT_TRUE(a.markers && a.markerMap);
                    EXPECT_TRUE(a.markers->empty());
                    EXPECT_TRUE(a.markerMap->empty());
                })),
        same<A>("markers sharing a name", document(kMarkers), Check([](const A& a) {
                    // The list keeps document order and repeated names.
                    EXPECT_EQ(a.markerNames(), (std::vector<std::string>{"a", "b", "a"}));
                    ASSERT_TRUE(a.markerMap);
                    EXPECT_EQ(a.markerMap->size(), 2u);
                    // The later marker wins: 'a' occurs at 0 and at 10, and the map keeps 10.
                    EXPECT_EQ(a.markerMap->at("a")->frameTime, 10);
                })),
        {"a number among the markers", document("'markers': [{'cm': 'a', 'tm': 0, 'dr': 5}, 3]"),
         Failure::keyed(Kind::typeMismatch), Check([](const A& a) { EXPECT_FALSE(a.markers); })},
        {"a number among the layers", document("", "[3]"), Failure::keyed(Kind::typeMismatch), dictionaryFailure(68)},
        {"ddd 2", document("'ddd': 2"), Failure::keyed(Kind::dataCorrupted),
         Check([](const A& a) { EXPECT_EQ(a.type, CoordinateSpace::type2d); })},
        same<A>("ddd 1", document("'ddd': 1"), Check([](const A& a) { EXPECT_EQ(a.type, CoordinateSpace::type3d); })),
        same<A>("fractional frames", "{'v': '5', 'ip': 0, 'op': 60.5, 'fr': 29.97, 'w': 10, 'h': 10, 'layers': []}",
                Check([](const A& a) {
                    EXPECT_EQ(a.startFrame, 0);
                    EXPECT_EQ(a.endFrame, 60.5);
                    EXPECT_EQ(a.framerate, 29.97);
                })),
        {"ip text", "{'v': '5', 'ip': '0', 'op': 60, 'fr': 30, 'w': 10, 'h': 10, 'layers': []}",
         Failure::keyed(Kind::typeMismatch), dictionaryFailure(63)},
        {"no v", "{'ip': 0, 'op': 60, 'fr': 30, 'w': 10, 'h': 10, 'layers': []}", Failure::keyed(Kind::keyNotFound),
         dictionaryFailure(54)},
        {"no fr", "{'v': '5', 'ip': 0, 'op': 60, 'w': 10, 'h': 10, 'layers': []}", Failure::keyed(Kind::keyNotFound),
         dictionaryFailure(65)},
        {"no h", "{'v': '5', 'ip': 0, 'op': 60, 'fr': 30, 'w': 10, 'layers': []}", Failure::keyed(Kind::keyNotFound),
         dictionaryFailure(67)},
        {"chars an object", document("'chars': {}"), Failure::keyed(Kind::typeMismatch),
         Check([](const A& a) { EXPECT_FALSE(a.glyphs); })},
        {"fonts a list", document("'fonts': []"), Failure::keyed(Kind::typeMismatch),
         Check([](const A& a) { EXPECT_FALSE(a.fonts); })},
        {"no layers", "{'v': '5', 'ip': 0, 'op': 60, 'fr': 30, 'w': 10, 'h': 10}", Failure::keyed(Kind::keyNotFound),
         dictionaryFailure(68)},
        same<A>("empty layers", document(""), Check([](const A& a) { EXPECT_TRUE(a.layers.empty()); })),
        {"a layer of an unknown kind", document("", "[{'ty': 9, 'ind': 1, 'ip': 0, 'op': 1, 'st': 0}]"),
         Check([](const A& a) {
             // The keyed decoder keeps an unknown layer as a `null` layer, so positions in the
             // list are preserved, while the dictionary decoder drops it.
             ASSERT_EQ(a.layers.size(), 1u);
             EXPECT_EQ(a.layers[0]->type, LayerType::null);
         }),
         Check([](const A& a) { EXPECT_TRUE(a.layers.empty()); })},
        {"a failing glyph", document("'chars': [{'ch': 'a'}]"), Failure::keyed(Kind::keyNotFound),
         Failure::dictionary("Glyph", 33)},
    });
}

// The span borrows the characters of `text`, which must stay alive during the call. The length is
// passed along, so no terminating zero is needed.
std::shared_ptr<const TaveloAnimation> from(std::string_view text, DecodingStrategy strategy) {
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), strategy);
}

TEST(TaveloAnimation, FromData) {
    const std::string valid = testing::json(document(""));
    for (const auto strategy : {DecodingStrategy::legacyCodable, DecodingStrategy::dictionaryBased}) {
        EXPECT_EQ(from(valid, strategy)->framerate, 30);
        EXPECT_THROW(from("{\"v\": ", strategy), JSONParseError);
    }
    // The text parses, but its root is a list. The dictionary path reports this from the helper,
    // before the model's own keys are looked at.
    EXPECT_EQ(testing::failureOf([] { from("[]", DecodingStrategy::dictionaryBased); }),
              Failure::dictionary("TaveloAnimationHelpers", 157));
    EXPECT_EQ(testing::failureOf([] { from("[]", DecodingStrategy::legacyCodable); }), Failure::keyed(Kind::typeMismatch));
}

} // namespace
} // namespace tavelo
