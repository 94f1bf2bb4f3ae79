/*
 * Feeds one JSON text to two decoding routes of KeyframeGroup, the throwing Decoder and the
 * constructor that takes a JSON object, and compares the groups or the errors that come out. The
 * decode helper runs both routes and returns their results side by side, and key builds the
 * keyframes they are checked against. Later tests work on groups in memory: encoding and decoding
 * them again, mapping values, comparing, hashing and copying. The expression is checked apart from
 * the keyframes, because group equality does not look at it.
 */
#include "tavelo/core/BezierPath.hpp"
#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/core/TaveloColor.hpp"

#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/JSONDocument.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tavelo {
namespace {

// What both decoders make of {"k": ...}: the group, or how each failed.
template <typename T>
struct Both {
    // Each stays empty when its decoder threw, so a test has to check it before dereferencing.
    std::optional<KeyframeGroup<T>> keyed, dictionary;
    std::string keyedError;   // the description of a data-corrupted error, else "error"
    // Zero means that the dictionary decoder threw no InitializableError.
    unsigned dictionaryLine = 0;
};

// T appears only in the result, so callers must name it. Each decoder has its own try block: a
// failure in the first still lets the second run, which is what makes a difference between them
// visible. Exceptions of other types pass through and fail the test.
template <typename T>
Both<T> decode(std::string_view json) {
    const JSONDocument document = JSONDocument::parse(json);
    Both<T> both;
    try {
        both.keyed = Decoder(document.root()).decode<KeyframeGroup<T>>();
    } catch (const DecodingError& error) {
        // Only the data-corrupted kind keeps its text. Other kinds are reduced to one word, so the
        // tables pin that decoding failed but not the wording.
        both.keyedError = error.kind() == DecodingError::Kind::dataCorrupted ? error.context().debugDescription : "error";
    }
    try {
        // The root is dereferenced as an object without a check, so the text passed in must be a
        // JSON object at its top level.
        both.dictionary = KeyframeGroup<T>(*document.root().objectValue());
    } catch (const InitializableError& error) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(error.file(), "KeyframeGroup");
        both.dictionaryLine = error.line();
    }
    return both;
}

using Group1D = KeyframeGroup<TaveloVector1D>;
using K1 = Keyframe<TaveloVector1D>;

// The in-tangent comes before the out-tangent, so a keyframe that only has an out-tangent must
// pass std::nullopt first. Spatial tangents are left empty.
K1 key(double value, double time, bool hold = false, std::optional<TaveloVector2D> in = std::nullopt,
       std::optional<TaveloVector2D> out = std::nullopt) {
    return K1(TaveloVector1D(value), time, hold, in, out, std::nullopt, std::nullopt);
}

// In the two-record row, {"t": 20} has no value of its own: it takes 10 from the "e" of the record
// before it, and its in-tangent (0.7, 1) from that record's "i". In the hold row only "h": 1 gives
// a held keyframe; 0, -1 and a missing field do not.
TEST(KeyframeGroupDecoding, ScalarFormsInBothDecoders) {
    const struct {
        std::string json;
        // Empty means that both decoders must fail; the two fields below are compared only then.
        std::optional<std::vector<K1>> expected; // both decoders
        std::string keyedError = {};
        // The number carried by the dictionary decoder's error: 175 when a record lacks its value
        // or time, 166 when "k" is missing or has no usable form.
        unsigned line = 0;
    } cases[] = {
        {R"({"k": 5})", std::vector<K1>{K1(TaveloVector1D(5))}},
        {R"({"k": [5]})", std::vector<K1>{K1(TaveloVector1D(5))}},
        {R"({"k": []})", std::vector<K1>{}},
        {R"({"k": [{"s": [0], "e": [10], "t": 0, "o": {"x": 0.3, "y": 0}, "i": {"x": 0.7, "y": 1}}, {"t": 20}]})",
         std::vector<K1>{key(0, 0, false, std::nullopt, TaveloVector2D(0.3, 0)),
                         key(10, 20, false, TaveloVector2D(0.7, 1), std::nullopt)}},
        {R"({"k": [{"e": 1, "t": 0}]})", std::nullopt, "Missing keyframe data.", 175},
        {R"({"k": [{"s": 1}]})", std::nullopt, "Missing keyframe data.", 175},
        {R"({"k": [{"s": 1, "t": 0, "h": 1}, {"s": 2, "t": 1, "h": 0}, {"s": 3, "t": 2, "h": -1}, {"s": 4, "t": 3}]})",
         std::vector<K1>{key(1, 0, true), key(2, 1), key(3, 2), key(4, 3)}},
        // Null fields count as absent in both.
        {R"({"k": [{"s": 1, "t": 0, "o": null, "h": null}, {"s": 2, "t": 5}]})",
         std::vector<K1>{key(1, 0), key(2, 5)}},
        {R"({})", std::nullopt, "error", 166},
        {R"({"k": "five"})", std::nullopt, "error", 166},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Both<TaveloVector1D> both = decode<TaveloVector1D>(c.json);
        if (c.expected) {
            // ASSERT guards the dereferences below. It also ends the whole test, so later rows do
            // not run after a failure here.
            ASSERT_TRUE(both.keyed) << both.keyedError;
            ASSERT_TRUE(both.dictionary) << both.dictionaryLine;
            EXPECT_EQ(*both.keyed, KeyframeGroup<TaveloVector1D>(*c.expected));
            EXPECT_EQ(*both.dictionary, KeyframeGroup<TaveloVector1D>(*c.expected));
        } else {
            EXPECT_FALSE(both.keyed);
            EXPECT_EQ(both.keyedError, c.keyedError);
            // Failing rows list a number other than 0, so this also proves that the dictionary
            // decoder threw.
            EXPECT_EQ(both.dictionaryLine, c.line);
        }
    }
}

TEST(KeyframeGroupDecoding, WhereTheDecodersDiffer) {
    // A single record object: only the dictionary decoder reads it.
    const auto single = decode<TaveloVector3D>(R"({"k": {"s": [1, 2], "t": 3}})");
    EXPECT_FALSE(single.keyed);
    ASSERT_TRUE(single.dictionary);
    ASSERT_EQ(single.dictionary->keyframes().size(), 1u);
    // Two components are enough for a 3D value; the missing z becomes 0.
    EXPECT_EQ(single.dictionary->keyframes()[0].value, TaveloVector3D(1, 2, 0));
    EXPECT_EQ(single.dictionary->keyframes()[0].time, 3);
    // A record field of the wrong form: the keyed decoder fails, the dictionary decoder drops it
    // ("s" then falls back to the previous "e").
    const auto bad = decode<TaveloVector1D>(R"({"k": [{"s": 1, "e": 7, "t": 0}, {"s": "x", "t": 5}]})");
    EXPECT_FALSE(bad.keyed);
    ASSERT_TRUE(bad.dictionary);
    ASSERT_EQ(bad.dictionary->keyframes().size(), 2u);
    EXPECT_EQ(bad.dictionary->keyframes()[1].value, TaveloVector1D(7));
}

// For TaveloVector1D an empty "k" means no keyframes. The types here can read a value from an
// empty list, so the same text gives one constant keyframe instead.
TEST(KeyframeGroupDecoding, EmptyListsAreValuesForSomeTypes) {
    const auto vector = decode<TaveloVector3D>(R"({"k": []})");
    EXPECT_EQ(*vector.keyed, KeyframeGroup<TaveloVector3D>(TaveloVector3D(0, 0, 0)));
    EXPECT_EQ(*vector.dictionary, *vector.keyed);
    const auto color = decode<TaveloColor>(R"({"k": []})");
    ASSERT_TRUE(color.dictionary);
    ASSERT_EQ(color.dictionary->keyframes().size(), 1u);
    EXPECT_EQ(color.dictionary->keyframes()[0].value, TaveloColor(0, 0, 0, 1));
    const auto doubles = decode<std::vector<double>>(R"({"k": []})");
    ASSERT_EQ(doubles.dictionary->keyframes().size(), 1u);
    // One keyframe holding an empty vector, which is different from a group without keyframes.
    EXPECT_TRUE(doubles.dictionary->keyframes()[0].value.empty());
    EXPECT_EQ(*doubles.keyed, *doubles.dictionary);
}

TEST(KeyframeGroupDecoding, ExpressionsAndPaths) {
    const auto expression = decode<TaveloVector1D>(R"({"k": 1, "x": "time * 2"})");
    EXPECT_EQ(expression.keyed->unsupportedAfterEffectsExpression(), "time * 2");
    EXPECT_EQ(expression.dictionary->unsupportedAfterEffectsExpression(), "time * 2");
    const auto notText = decode<TaveloVector1D>(R"({"k": 1, "x": 12})");
    // An "x" that is not text is dropped without failing the group.
    EXPECT_FALSE(notText.keyed->unsupportedAfterEffectsExpression());
    EXPECT_FALSE(notText.dictionary->unsupportedAfterEffectsExpression());

    // Each path sits inside a one-element list under "s", the same wrapping that scalar values may
    // have.
    const auto paths = decode<BezierPath>(
        R"({"k": [{"s": [{"c": false, "v": [[0, 0], [1, 1]], "i": [[0, 0], [0, 0]], "o": [[0, 0], [0, 0]]}], "t": 0},
                  {"s": [{"c": false, "v": [[2, 2], [3, 3]], "i": [[0, 0], [0, 0]], "o": [[0, 0], [0, 0]]}], "t": 9}]})");
    ASSERT_TRUE(paths.keyed);
    ASSERT_TRUE(paths.dictionary);
    EXPECT_EQ(*paths.keyed, *paths.dictionary);
    ASSERT_EQ(paths.dictionary->keyframes().size(), 2u);
    ASSERT_FALSE(paths.dictionary->keyframes()[1].value.elements().empty());
    // Agreement alone would also hold if both decoders misread the path in the same way, so one
    // point is checked against the text.
    EXPECT_EQ(paths.dictionary->keyframes()[1].value.elements()[0].vertex.point, (CGPoint{2, 2}));
}

TEST(KeyframeGroupEncoding, DecodingTheEncodingGivesTheGroupBack) {
    using K3 = Keyframe<TaveloVector3D>;
    // The keyframes mix present and absent tangents, and only the middle one is held, so a field
    // written to the wrong record would show. The first has no in-tangent, since decoding takes
    // that from the preceding record.
    const KeyframeGroup<TaveloVector3D> group({
        K3(TaveloVector3D(0, 0, 0), 0, false, std::nullopt, TaveloVector2D(0.4, 0), std::nullopt, TaveloVector3D(0, 10, 0)),
        K3(TaveloVector3D(50, 0, 0), 10, true, TaveloVector2D(0.6, 1), TaveloVector2D(0.2, 0.1), TaveloVector3D(0, -10, 0),
           TaveloVector3D(5, 0, 0)),
        K3(TaveloVector3D(100, 0, 0), 20, false, TaveloVector2D(0.5, 1), std::nullopt, TaveloVector3D(-5, 0, 0), std::nullopt),
    });
    const std::string json = JSONEncoder::encode(group);
    const auto both = decode<TaveloVector3D>(json);
    ASSERT_TRUE(both.keyed) << json;
    ASSERT_TRUE(both.dictionary) << json;
    EXPECT_EQ(*both.keyed, group);
    EXPECT_EQ(*both.dictionary, group);

    // A constant is written as the bare value, without a list or a time.
    EXPECT_EQ(JSONEncoder::encode(Group1D(TaveloVector1D(5))), R"({"k":5})");
    // One keyframe that is not a constant keeps its time.
    const Group1D late({key(5, 12)});
    // Written as a bare 5, it would come back as a constant at time 0 instead of 12.
    EXPECT_EQ(*decode<TaveloVector1D>(JSONEncoder::encode(late)).keyed, late);
    EXPECT_EQ(JSONEncoder::encode(Group1D(std::vector<K1>{})), R"({"k":[]})");
}

TEST(KeyframeGroup, EqualityIgnoresTheExpressionAndMapKeepsEverythingElse) {
    const Group1D a({key(1, 0), key(2, 10, true, TaveloVector2D(0.5, 0.5))}, "one");
    const Group1D b({key(1, 0), key(2, 10, true, TaveloVector2D(0.5, 0.5))}, "two");
    EXPECT_EQ(a, b);
    // Equal groups must hash alike for unordered containers, so the expression has to stay out of
    // the hash as well.
    EXPECT_EQ(std::hash<Group1D>{}(a), std::hash<Group1D>{}(b));
    // The callback sees only the value and may change its type; times, holds and tangents are
    // carried over.
    const KeyframeGroup<double> doubled = a.map([](const TaveloVector1D& v) { return v.value * 2; });
    ASSERT_EQ(doubled.keyframes().size(), 2u);
    EXPECT_EQ(doubled.keyframes()[1].value, 4.0);
    EXPECT_EQ(doubled.keyframes()[1].inTangent(), TaveloVector2D(0.5, 0.5));
    EXPECT_TRUE(doubled.keyframes()[1].isHold);
    EXPECT_EQ(doubled.unsupportedAfterEffectsExpression(), "one");
    // An exception from the callback reaches the caller of map.
    EXPECT_THROW(a.map([](const TaveloVector1D&) -> double { throw std::runtime_error("no"); }), std::runtime_error);
}

// However a group is built, it reads back the keyframes it was given, one as well as several.
TEST(KeyframeGroup, KeepsTheKeyframesOfEveryForm) {
    const std::vector<K1> two{key(1, 0), key(2, 10)};
    const struct {
        const char* form;
        Group1D group;
        std::vector<K1> expected;
    } cases[] = {
        {"constant", Group1D(TaveloVector1D(3)), {K1(TaveloVector1D(3))}},
        {"none", Group1D(std::vector<K1>{}), {}},
        {"one", Group1D({key(5, 12)}), {key(5, 12)}},
        {"two", Group1D(two), two},
        {"one record", *decode<TaveloVector1D>(R"({"k": [{"s": 5, "t": 12}]})").keyed, {key(5, 12)}},
        {"one record object", *decode<TaveloVector1D>(R"({"k": {"s": 5, "t": 12}})").dictionary, {key(5, 12)}},
        {"two records", *decode<TaveloVector1D>(R"({"k": [{"s": 1, "t": 0}, {"s": 2, "t": 10}]})").dictionary, two},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // Compares length as well as order, so a missing or extra keyframe fails too.
        EXPECT_TRUE(std::ranges::equal(c.group.keyframes(), c.expected));
    }
}

// A copy owns its expression: it outlives the group it was copied from.
TEST(KeyframeGroup, CopiesKeepKeyframesAndExpression) {
    // Held by pointer so that the source can be destroyed before its copies are read.
    auto original = std::make_unique<Group1D>(std::vector<K1>{key(1, 0), key(2, 10)}, "wiggle(1, 2)");
    const Group1D copy(*original);
    // Starts as a constant without an expression, so the assignment has to replace one form with
    // another.
    Group1D assigned(TaveloVector1D(0));
    assigned = *original;
    original.reset();
    // The cast gives both pointers the same type, which the braced list needs to deduce its
    // element type.
    for (const Group1D* group : {&copy, static_cast<const Group1D*>(&assigned)}) {
        EXPECT_EQ(group->unsupportedAfterEffectsExpression(), "wiggle(1, 2)");
        EXPECT_EQ(*group, Group1D({key(1, 0), key(2, 10)}));
    }
    Group1D plain(TaveloVector1D(0));
    plain = Group1D(TaveloVector1D(4));
    EXPECT_FALSE(plain.unsupportedAfterEffectsExpression());
}

} // namespace
} // namespace tavelo
