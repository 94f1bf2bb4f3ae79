/*
 * Checks the JSON parser and the views through which its documents are read: kinds, exact numbers,
 * key lookup, iteration, error positions, limits and lifetimes. A test parses text and walks from
 * root() through values, objects and arrays, where a missing key or a value of another kind gives
 * an absent or empty result instead of an exception. Faulty input is reported by a JSONParseError
 * with a reason and a byte offset. Because the parser's buffers belong to the thread, several
 * tests run parses after or inside one another and then look at the earlier values again.
 */
#include "platform/foundation/JSONDocument.hpp"
#include "platform/foundation/Data.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavelo {
namespace {

TEST(JSONDocument, KeepsKindsApart) {
    const auto doc = JSONDocument::parse(
        R"({"n": null, "t": true, "f": false, "i": -3, "u": 18446744073709551615, "d": 3.0,
            "s": "é\n", "a": [1], "o": {}})");
    const JSONValue root = doc.root();
    // An integer that fits a signed 64-bit value has kind int64, a larger one up to 2^64 - 1 has
    // uint64, and a number with a fraction part is a double even when its value is whole.
    const struct {
        const char* key;
        JSONKind kind;
    } cases[] = {{"n", JSONKind::null},    {"t", JSONKind::boolean}, {"f", JSONKind::boolean},
                 {"i", JSONKind::int64},   {"u", JSONKind::uint64},  {"d", JSONKind::double_},
                 {"s", JSONKind::string},  {"a", JSONKind::array},   {"o", JSONKind::object}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(root[c.key].isPresent());
        EXPECT_EQ(root[c.key].kind(), c.kind);
    }
    EXPECT_FALSE(root["missing"].isPresent());
    EXPECT_FALSE(root["n"].isNumber());
    EXPECT_TRUE(root["n"].isNull());
    // Null and missing are separate states: a null is present, and a missing key is not null.
    EXPECT_FALSE(root["missing"].isNull());

    // Booleans are not numbers, and 3.0 is not an integer.
    EXPECT_FALSE(root["t"].doubleValue());
    EXPECT_FALSE(root["i"].boolValue());
    EXPECT_FALSE(root["d"].int64Value());
    EXPECT_EQ(root["d"].doubleValue(), 3.0);
    EXPECT_EQ(root["i"].int64Value(), -3);
    // Integer reads are checked for range: -3 has no unsigned value, and 2^64 - 1 below has no
    // signed one.
    EXPECT_FALSE(root["i"].uint64Value());
    EXPECT_EQ(root["u"].uint64Value(), 18446744073709551615u);
    EXPECT_FALSE(root["u"].int64Value());
    EXPECT_EQ(root["s"].stringValue(), "é\n");
}

TEST(JSONDocument, KeepsExactIntegers) {
    const auto doc = JSONDocument::parse("[9007199254740993, -9223372036854775808, -0, -0.0]");
    const JSONArray array = *doc.root().arrayValue();
    // This is 2^53 + 1, the first positive integer that a double cannot hold, so it shows that
    // integers are not stored as doubles.
    EXPECT_EQ(array.at(0).int64Value(), 9007199254740993);
    EXPECT_EQ(array.at(1).int64Value(), INT64_MIN);
    // "-0" is the integer zero and loses its sign; "-0.0" is a double and keeps it.
    EXPECT_EQ(array.at(2).kind(), JSONKind::int64);
    EXPECT_TRUE(std::signbit(*array.at(3).doubleValue()));
}

TEST(JSONDocument, WideIntegersReadAsDoubles) {
    // The first two numbers lie one step outside the 64-bit ranges and the next two exactly on
    // their edges, so the switch to double has to happen between them. The last element holds the
    // same digits as a string and must come through untouched.
    const auto doc = JSONDocument::parse(
        R"([18446744073709551616, -9223372036854775809, 18446744073709551615, -9223372036854775808,
            123456789012345678901234567890, {"w": 18446744073709551616.5}, "18446744073709551616"])");
    const JSONArray array = *doc.root().arrayValue();
    EXPECT_EQ(array.at(0).kind(), JSONKind::double_);
    EXPECT_EQ(array.at(0).doubleValue(), 18446744073709551616.0);
    EXPECT_EQ(array.at(1).doubleValue(), -9223372036854775809.0);
    EXPECT_EQ(array.at(2).kind(), JSONKind::uint64);
    EXPECT_EQ(array.at(3).kind(), JSONKind::int64);
    EXPECT_EQ(array.at(4).doubleValue(), 1.2345678901234568e29);
    // Doubles just above 2^64 lie 4096 apart, so the .5 rounds away.
    EXPECT_EQ(array.at(5)["w"].doubleValue(), 18446744073709551616.0);
    EXPECT_EQ(array.at(6).stringValue(), "18446744073709551616");
    EXPECT_EQ(JSONDocument::parse("18446744073709551616").root().doubleValue(), 18446744073709551616.0);
    // A fault after one is placed in the input as given.
    try {
        (void)JSONDocument::parse("[18446744073709551616, 1,, 2]");
        ADD_FAILURE() << "parsed";
    } catch (const JSONParseError& error) {
        EXPECT_EQ(error.reason(), "malformed structure");
        // Byte 0 is the bracket, the wide integer takes bytes 1 to 20, and the second of the two
        // adjacent commas is byte 25.
        EXPECT_EQ(error.offset(), 25u);
    }
}

TEST(JSONDocument, IteratesInDocumentOrderAndFirstRepeatedKeyWins) {
    const auto doc = JSONDocument::parse(R"({"z": 1, "a": [true, null, "x"], "z": 2})");
    const JSONObject object = *doc.root().objectValue();
    std::vector<std::string_view> keys;
    for (const JSONMember member : object) keys.push_back(member.key);
    // Iteration and size() show the repeated "z" twice; lookup stops at the first.
    EXPECT_EQ(keys, (std::vector<std::string_view>{"z", "a", "z"}));
    EXPECT_EQ(object.size(), 3u);
    EXPECT_EQ(object.find("z").int64Value(), 1);

    std::vector<JSONKind> kinds;
    for (const JSONValue value : object.find("a").elements()) kinds.push_back(value.kind());
    EXPECT_EQ(kinds, (std::vector<JSONKind>{JSONKind::boolean, JSONKind::null, JSONKind::string}));
    // Index 3 is one past the end and gives an absent value instead of an error.
    EXPECT_FALSE(object.find("a").arrayValue()->at(3).isPresent());

    // Views of another kind, or of nothing, are empty.
    for (const JSONValue value : {object.find("z"), object.find("missing"), doc.root()}) {
        // The three values are a number, a missing value and an object, none of which has
        // elements.
        EXPECT_TRUE(value.elements().empty());
        EXPECT_EQ(value.elements().size(), 0u);
        EXPECT_FALSE(value.elements().at(0).isPresent());
    }
    EXPECT_TRUE(object.find("a").members().empty());
    EXPECT_FALSE(object.find("a").members().find("z").isPresent());
    EXPECT_EQ(doc.root().members().size(), 3u);
}

// The parser keeps counts in 24 bits; larger arrays still report their true size.
// Lookups match whole keys byte for byte, short and long, escaped ones by their bytes.
TEST(JSONDocument, FindsKeysByTheirWholeBytes) {
    const auto doc = JSONDocument::parse(
        R"({"": 0, "a": 1, "ab": 2, "abcdefgh": 3, "abcdefgi": 4, "abcdefghi": 5, "abcdefghj": 6,
            "\u00e9": 7, "x\"y": 8, "longer key of the document": 9, "a": 10})");
    const JSONObject object = *doc.root().objectValue();
    const struct {
        std::string_view key;
        std::optional<std::int64_t> value;
    } cases[] = {{"", 0},          {"a", 1},          {"ab", 2},     {"abcdefgh", 3},
                 {"abcdefgi", 4},  {"abcdefghi", 5},  {"abcdefghj", 6}, {"\xc3\xa9", 7},
                 {"x\"y", 8},     {"longer key of the document", 9}, {"b", std::nullopt},
                 {"abc", std::nullopt}, {"abcdefgj", std::nullopt}, {"abcdefghk", std::nullopt},
                 {"longer key of the documenT", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // An absent value has no integer, so this one comparison also covers the keys that should
        // not be found.
        EXPECT_EQ(object.find(c.key).int64Value(), c.value);
    }
    // A default-made object belongs to no document and still answers lookups.
    EXPECT_FALSE(JSONObject().find("a").isPresent());
}

// One walk for many keys finds what a lookup per key finds: first repeated key, whole bytes.
TEST(JSONDocument, FindsManyKeysInOneWalk) {
    const auto doc = JSONDocument::parse(
        R"({"abcdefghi": 1, "a": 2, "ab": 3, "abcdefgh": 4, "a": 5, "abcdefghij": 6, "ab": 7})");
    const JSONObject object = *doc.root().objectValue();
    // The requested order differs from the document's and includes keys that are not there, so
    // results must be placed by request and not by discovery. For "ab" the answer is 3, not the
    // later 7.
    const std::string_view keys[] = {"ab", "b", "abcdefghij", "a", "abcdefgh", "abc", "abcdefghi", "abcdefghk"};
    const std::optional<std::int64_t> expected[] = {3, std::nullopt, 6, 2, 4, std::nullopt, 1, std::nullopt};
    const auto found = object.findAll(keys);
    for (std::size_t k = 0; k < std::size(keys); ++k) {
        SCOPED_TRACE(keys[k]);
        EXPECT_EQ(found[k].isPresent(), expected[k].has_value());
        EXPECT_EQ(found[k].int64Value(), expected[k]);
    }
    // All found before the last member.
    const auto [ab, a] = object.findAll({"ab", "a"});
    EXPECT_EQ(ab.int64Value(), 3);
    EXPECT_EQ(a.int64Value(), 2);

    const auto empty = JSONDocument::parse("{}");
    // An empty object from a document and an object without a document must both fill every result
    // with an absent value.
    for (const JSONObject nothing : {*empty.root().objectValue(), JSONObject()}) {
        for (const JSONValue value : nothing.findAll(keys)) EXPECT_FALSE(value.isPresent());
    }
}

TEST(JSONDocument, ReadsArraysOfNumbers) {
    const auto doc = JSONDocument::parse(
        R"({"mixed": [1.5, -2, 18446744073709551615, 4], "empty": [], "bool": [1, true], "text": [1, "2"],
            "nested": [[1], 2], "last": [1, 2, null]})");
    const JSONObject root = *doc.root().objectValue();
    std::array<double, 3> values{};
    // The return value is the length of the array, not the number of values written: four elements
    // meet three slots, the first three are stored, and a caller can tell from the 4 that one did
    // not fit.
    EXPECT_EQ(root.find("mixed").elements().readNumbers(values), 4u);
    // 2^64 - 1 becomes the nearest double, which is 2^64.
    EXPECT_EQ(values, (std::array<double, 3>{1.5, -2, 18446744073709551615.0}));
    // Zero means an empty array; an array with an element that is not a number gives nullopt
    // instead, as the loop below shows.
    EXPECT_EQ(root.find("empty").elements().readNumbers(values), 0u);
    EXPECT_EQ(JSONArray().readNumbers(values), 0u);
    // In "last" two numbers come before the null, so the result has to depend on every element and
    // not just on the first.
    for (const char* key : {"bool", "text", "nested", "last"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(root.find(key).elements().readNumbers(values), std::nullopt);
    }
}

TEST(JSONDocument, CountsArraysBeyondTheParsersCountField) {
    // Equals 16777218. A count cut to its low 24 bits would read 2.
    const std::size_t n = (std::size_t{1} << 24) + 2;
    std::string text = "[";
    // Two brackets, n zeros and n - 1 commas make 2n + 1 bytes.
    text.reserve(2 * n + 1);
    for (std::size_t i = 0; i < n; ++i) text += i ? ",0" : "0";
    text += "]";
    const auto doc = JSONDocument::parse(text);
    EXPECT_EQ(doc.root().elements().size(), n);
}

TEST(JSONDocument, OwnsItsValuesAfterTheInputAndTheParserMoveOn) {
    std::string text = R"({"name": "first"})";
    JSONDocument first = JSONDocument::parse(text);
    // Overwrites the input with blanks at the same length, so a document that still pointed into
    // it would no longer read "first".
    text.assign(text.size(), ' ');
    const JSONDocument second = JSONDocument::parse(R"({"name": "second"})");
    // The values must survive both a later parse on this thread and a move of the document that
    // owns them.
    const JSONDocument moved = std::move(first);
    EXPECT_EQ(moved.root()["name"].stringValue(), "first");
    EXPECT_EQ(second.root()["name"].stringValue(), "second");
}

// Numbers whose value words have the top byte of a string's or an integer's type: the document
// must still keep every string.
TEST(JSONDocument, KeepsEveryStringWhateverTheNumbersNearThem) {
    // The character code lands in the top byte. For 'l' (108) the number is 108 * 2^56 =
    // 7782220156096217088, which still fits a signed 64-bit integer.
    const std::int64_t integerLike = std::int64_t{'l'} << 56;
    const std::int64_t stringLike = std::int64_t{'"'} << 56;
    const std::string numbers[] = {std::to_string(integerLike), std::to_string(stringLike)};
    // Such numbers follow directly after each string, where code that recognised strings by the
    // top byte alone could take a number for one.
    const JSONDocument doc = JSONDocument::parse("[\"first\", " + numbers[0] + ", \"second\", " + numbers[0] +
                                                 ", " + numbers[1] + "]");
    auto it = doc.root().elements().begin();
    EXPECT_EQ((*it++).stringValue(), "first");
    EXPECT_EQ((*it++).int64Value(), integerLike);
    EXPECT_EQ((*it++).stringValue(), "second");
    EXPECT_EQ((*it++).int64Value(), integerLike);
    EXPECT_EQ((*it).int64Value(), stringLike);
}

// An input beyond the limit gives the thread's buffers back; its document and the next ones read
// as usual.
TEST(JSONDocument, DocumentsOutliveTheThreadsBuffers) {
    // The two quotes added below bring the input to exactly one byte over the limit.
    const std::string big(kMaxRetainedJSONBytes + 1 - 2, 'x');
    const JSONDocument first = JSONDocument::parse('"' + big + '"');
    const JSONDocument second = JSONDocument::parse(R"({"name": "second"})");
    // Read after the second parse, so the first document must not depend on buffers that this
    // parse may use.
    EXPECT_EQ(first.root().stringValue(), big);
    EXPECT_EQ(second.root()["name"].stringValue(), "second");
}

// A document read in place keeps its values while parses made during the read, small or beyond
// the retention limit, use other buffers; after the read the thread's parser serves as before.
TEST(JSONDocument, ReadsInPlaceWhileOtherParsesRun) {
    // With its quotes this is one byte over the retention limit, as in the test above.
    const std::string big(kMaxRetainedJSONBytes + 1 - 2, 'x');
    bool read = false;
    JSONDocument::readInPlace(R"({"name": "outer", "list": [1, 2]})", [&](JSONValue root) {
        const JSONDocument small = JSONDocument::parse(R"({"name": "inner"})");
        const JSONDocument large = JSONDocument::parse('"' + big + '"');
        // In-place reads may be nested: the inner one has to work while the outer root is still in
        // use.
        JSONDocument::readInPlace(R"(["nested"])", [&](JSONValue nested) {
            EXPECT_EQ((*nested.elements().begin()).stringValue(), "nested");
        });
        // Checked after the three inner parses, when values kept in a shared buffer would already
        // have been overwritten.
        EXPECT_EQ(root["name"].stringValue(), "outer");
        EXPECT_EQ(root["list"].elements().size(), 2u);
        EXPECT_EQ(small.root()["name"].stringValue(), "inner");
        EXPECT_EQ(large.root().stringValue()->size(), big.size());
        read = true;
    });
    // The expectations inside the callback count only if it ran, which this flag proves.
    EXPECT_TRUE(read);
    EXPECT_EQ(JSONDocument::parse(R"({"name": "after"})").root()["name"].stringValue(), "after");
}

// A read in place that throws, or a document that does not parse, leaves the thread's parser free.
TEST(JSONDocument, ReadInPlaceFailuresLeaveTheParserFree) {
    // Input that does not parse throws to the caller of readInPlace.
    EXPECT_THROW(JSONDocument::readInPlace("[1,", [](JSONValue) {}), JSONParseError);
    // An exception from the callback also reaches the caller with its own type.
    EXPECT_THROW(JSONDocument::readInPlace("[1]", [](JSONValue) { throw std::runtime_error("read"); }),
                 std::runtime_error);
    // Parsed after both failures and read after one more in-place read, so it shows that the
    // parser works again and that an ordinary document keeps its own storage.
    const JSONDocument kept = JSONDocument::parse(R"({"name": "kept"})");
    JSONDocument::readInPlace(R"({"name": "in place"})", [](JSONValue root) {
        EXPECT_EQ(root["name"].stringValue(), "in place");
    });
    EXPECT_EQ(kept.root()["name"].stringValue(), "kept");
}

TEST(JSONDocument, ReportsWhatAndWhere) {
    const std::string number = "invalid number, or one beyond the range of a double";
    // The rows fix both the wording and the position of each report. Numbers too large for a
    // double are refused, but numbers too small are accepted: in the row with 1e-400 the two tiny
    // values pass, and the fault is the second comma at byte 41.
    const struct {
        std::string text;
        std::string reason;
        // Counted in bytes from zero. Input that ends too early is placed at its length, a string
        // never closed at its opening quote, a bad number or literal at its first character and a
        // bad escape at its backslash. For [1, 1e400] that is byte 4, after the bracket, the 1,
        // the comma and the space.
        std::size_t offset;
    } cases[] = {
        {"", "no JSON value", 0},
        {" \n", "no JSON value", 2},
        {R"({"a": [1, 2)", "unexpected end of input", 11},
        {R"({"a": )", "unexpected end of input", 6},
        {R"({"a": "abc)", "string never closed", 6},
        {"[\"a\tb\"]", "unescaped control character in a string", 3},
        {R"([1, tru])", "invalid literal", 4},
        {R"([truex])", "invalid literal", 1},
        {R"({"a": 1,, "b": 2})", "malformed structure", 8},
        {R"({"a" 1})", "malformed structure", 5},
        {R"({1: 2})", "malformed structure", 1},
        {R"([1, 2,])", "malformed structure", 6},
        {R"([1 2])", "malformed structure", 3},
        {R"({"a": [1, 2]])", "malformed structure", 12},
        {R"([1, {"b": 2}})", "malformed structure", 12},
        {"[1, 1e400]", number, 4},
        {"[-1e999]", number, 1},
        // Integers beyond 64 bits read as doubles now (WideIntegersReadAsDoubles); beyond a double
        // they are refused like any other number.
        {"[1, 1" + std::string(400, '0') + "]", number, 4},
        {"[1e-400, 0.0001e-99999999999999999999, 1,,]", "malformed structure", 41},
        {"[01]", number, 1},
        {"[1.]", number, 1},
        {"[-]", number, 1},
        {"[1e+]", number, 1},
        {"[0x1]", number, 1},
        {R"([1"a"])", number, 1},
        {"[NaN]", "malformed structure", 1},
        {R"(["ab", "c\x"])", "invalid string escape", 9},
        {R"(["\u12G4"])", "invalid string escape", 2},
        {R"(["a\uD800"])", "invalid string escape", 3},
        {R"(["\uD800\u0041"])", "invalid string escape", 2},
        {R"(["\uDC00"])", "invalid string escape", 2},
        {"{\"a\": \"x\xff\"}", "invalid UTF-8", 8},
        {"[\"\xed\xa0\x80\"]", "invalid UTF-8", 2},
        // Content after a whole document is refused where it starts.
        {"[1] [2]", "malformed structure", 4},
        {R"({"a": 1} x)", "malformed structure", 9},
        {R"({"a": 1}x)", "malformed structure", 8},
        {"1 2", "malformed structure", 2},
        {"true false", "malformed structure", 5},
        {"  [1, 2] ,", "malformed structure", 9},
        {R"("a" "b")", "malformed structure", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)JSONDocument::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const JSONParseError& error) {
            EXPECT_EQ(error.reason(), c.reason);
            EXPECT_EQ(error.offset(), c.offset);
            // The full message must carry the position too, not just the accessor.
            EXPECT_NE(std::string(error.what()).find("at byte " + std::to_string(c.offset)), std::string::npos);
        }
    }
}

// Builds depth arrays inside one another with nothing in the innermost: nested(3) is "[[[]]]".
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JSONDocument, RefusesNestingBeyondTheLimit) {
    EXPECT_NO_THROW((void)JSONDocument::parse(nested(kMaxJSONDepth)));
    try {
        (void)JSONDocument::parse(nested(kMaxJSONDepth + 1));
        ADD_FAILURE() << "parsed";
    } catch (const JSONParseError& error) {
        // The first 256 brackets take bytes 0 to 255, so the one that goes too deep stands at byte
        // 256, the same number as the limit.
        EXPECT_EQ(error.reason(), "nesting deeper than 256 levels");
        // The value that goes one level too deep.
        EXPECT_EQ(error.offset(), kMaxJSONDepth);
    }
    // A thread's parser follows the limits of each call.
    EXPECT_THROW((void)JSONDocument::parse(nested(3), {.maxDepth = 2}), JSONParseError);
    // A plain value counts as a level of its own: the two arrays use up both levels and the 1
    // would be the third, whereas "[1]" below needs exactly two.
    EXPECT_THROW((void)JSONDocument::parse("[[1]]", {.maxDepth = 2}), JSONParseError);
    EXPECT_NO_THROW((void)JSONDocument::parse("[1]", {.maxDepth = 2}));
    // The default depth applies again after calls with a limit of 2, so a limit does not stick to
    // the thread's parser.
    EXPECT_NO_THROW((void)JSONDocument::parse(nested(kMaxJSONDepth)));
}

TEST(JSONDocument, RefusesDocumentsBeyondTheSizeLimit) {
    // The text has exactly six bytes, so the size limit is inclusive. The trailing space in the
    // next call makes seven, and white space counts as well.
    EXPECT_NO_THROW((void)JSONDocument::parse("[1, 2]", {.maxBytes = 6}));
    try {
        (void)JSONDocument::parse("[1, 2] ", {.maxBytes = 6});
        ADD_FAILURE() << "parsed";
    } catch (const JSONParseError& error) {
        EXPECT_EQ(error.reason(), "document larger than 6 bytes");
    }
}

TEST(JSONDocument, EmptyBytesWithoutStorage) {
    // An empty Data holds no buffer at all (the sanitizer build checks the parser is not handed null).
    const Data none;
    // A precondition of the test: with a buffer behind it, the null pointer case would not be
    // exercised.
    ASSERT_EQ(none.data(), nullptr);
    try {
        (void)JSONDocument::parse(std::span<const std::uint8_t>(none));
        ADD_FAILURE() << "parsed";
    } catch (const JSONParseError& error) {
        // Same reason and offset as for an empty string in the table of faults.
        EXPECT_EQ(error.reason(), "no JSON value");
        EXPECT_EQ(error.offset(), 0u);
    }
}

} // namespace
} // namespace tavelo
