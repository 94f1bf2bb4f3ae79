#include "platform/foundation/JSONDocument.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tavelo {
namespace {

TEST(JSONDocument, KeepsKindsApart) {
    const auto doc = JSONDocument::parse(
        R"({"n": null, "t": true, "f": false, "i": -3, "u": 18446744073709551615, "d": 3.0,
            "s": "é\n", "a": [1], "o": {}})");
    const JSONValue root = doc.root();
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
    EXPECT_FALSE(root["missing"].isNull());

    // Booleans are not numbers, and 3.0 is not an integer.
    EXPECT_FALSE(root["t"].doubleValue());
    EXPECT_FALSE(root["i"].boolValue());
    EXPECT_FALSE(root["d"].int64Value());
    EXPECT_EQ(root["d"].doubleValue(), 3.0);
    EXPECT_EQ(root["i"].int64Value(), -3);
    EXPECT_FALSE(root["i"].uint64Value());
    EXPECT_EQ(root["u"].uint64Value(), 18446744073709551615u);
    EXPECT_FALSE(root["u"].int64Value());
    EXPECT_EQ(root["s"].stringValue(), "é\n");
}

TEST(JSONDocument, KeepsExactIntegers) {
    const auto doc = JSONDocument::parse("[9007199254740993, -9223372036854775808, -0, -0.0]");
    const JSONArray array = *doc.root().arrayValue();
    EXPECT_EQ(array.at(0).int64Value(), 9007199254740993);
    EXPECT_EQ(array.at(1).int64Value(), INT64_MIN);
    EXPECT_EQ(array.at(2).kind(), JSONKind::int64);
    EXPECT_TRUE(std::signbit(*array.at(3).doubleValue()));
}

TEST(JSONDocument, IteratesInDocumentOrderAndFirstRepeatedKeyWins) {
    const auto doc = JSONDocument::parse(R"({"z": 1, "a": [true, null, "x"], "z": 2})");
    const JSONObject object = *doc.root().objectValue();
    std::vector<std::string_view> keys;
    for (const JSONMember member : object) keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string_view>{"z", "a", "z"}));
    EXPECT_EQ(object.size(), 3u);
    EXPECT_EQ(object.find("z").int64Value(), 1);

    std::vector<JSONKind> kinds;
    for (const JSONValue value : object.find("a").elements()) kinds.push_back(value.kind());
    EXPECT_EQ(kinds, (std::vector<JSONKind>{JSONKind::boolean, JSONKind::null, JSONKind::string}));
    EXPECT_FALSE(object.find("a").arrayValue()->at(3).isPresent());

    // Views of another kind, or of nothing, are empty.
    for (const JSONValue value : {object.find("z"), object.find("missing"), doc.root()}) {
        EXPECT_TRUE(value.elements().empty());
        EXPECT_EQ(value.elements().size(), 0u);
        EXPECT_FALSE(value.elements().at(0).isPresent());
    }
    EXPECT_TRUE(object.find("a").members().empty());
    EXPECT_FALSE(object.find("a").members().find("z").isPresent());
    EXPECT_EQ(doc.root().members().size(), 3u);
}

// The parser keeps counts in 24 bits; larger arrays still report their true size.
TEST(JSONDocument, CountsArraysBeyondTheParsersCountField) {
    const std::size_t n = (std::size_t{1} << 24) + 2;
    std::string text = "[";
    text.reserve(2 * n + 1);
    for (std::size_t i = 0; i < n; ++i) text += i ? ",0" : "0";
    text += "]";
    const auto doc = JSONDocument::parse(text);
    EXPECT_EQ(doc.root().elements().size(), n);
}

TEST(JSONDocument, OwnsItsValuesAfterTheInputAndTheParserMoveOn) {
    std::string text = R"({"name": "first"})";
    JSONDocument first = JSONDocument::parse(text);
    text.assign(text.size(), ' ');
    const JSONDocument second = JSONDocument::parse(R"({"name": "second"})");
    const JSONDocument moved = std::move(first);
    EXPECT_EQ(moved.root()["name"].stringValue(), "first");
    EXPECT_EQ(second.root()["name"].stringValue(), "second");
}

// Numbers whose value words have the top byte of a string's or an integer's type: the document
// must still keep every string.
TEST(JSONDocument, KeepsEveryStringWhateverTheNumbersNearThem) {
    const std::int64_t integerLike = std::int64_t{'l'} << 56;
    const std::int64_t stringLike = std::int64_t{'"'} << 56;
    const std::string numbers[] = {std::to_string(integerLike), std::to_string(stringLike)};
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
    const std::string big(kMaxRetainedJSONBytes + 1 - 2, 'x');
    const JSONDocument first = JSONDocument::parse('"' + big + '"');
    const JSONDocument second = JSONDocument::parse(R"({"name": "second"})");
    EXPECT_EQ(first.root().stringValue(), big);
    EXPECT_EQ(second.root()["name"].stringValue(), "second");
}

TEST(JSONDocument, ReportsWhatAndWhere) {
    const struct {
        std::string text;
        std::string reason;
        std::size_t offset;
    } cases[] = {
        {"", "no JSON value", 0},
        {R"({"a": [1, 2)", "unexpected end of input", 11},
        {R"({"a": "abc)", "string never closed", 6},
        {R"([1, tru])", "invalid literal", 4},
        {R"({"a": 1,, "b": 2})", "malformed structure", 8},
        {"[1, 1e400]", "invalid number, or one that does not fit (non-finite, or an integer beyond 64 bits)", 4},
        {"[-1e999]", "invalid number, or one that does not fit (non-finite, or an integer beyond 64 bits)", 1},
        {"[NaN]", "malformed structure", 1},
        {"[18446744073709551616]", "invalid number, or one that does not fit (non-finite, or an integer beyond 64 bits)", 1},
        {"{\"a\": \"x\xff\"}", "invalid UTF-8", 8},
        {"[\"\xed\xa0\x80\"]", "invalid UTF-8", 2},
        {"[1] [2]", "malformed structure", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)JSONDocument::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const JSONParseError& error) {
            EXPECT_EQ(error.reason(), c.reason);
            EXPECT_EQ(error.offset(), c.offset);
            EXPECT_NE(std::string(error.what()).find("at byte " + std::to_string(c.offset)), std::string::npos);
        }
    }
}

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JSONDocument, RefusesNestingBeyondTheLimit) {
    EXPECT_NO_THROW((void)JSONDocument::parse(nested(kMaxJSONDepth)));
    try {
        (void)JSONDocument::parse(nested(kMaxJSONDepth + 1));
        ADD_FAILURE() << "parsed";
    } catch (const JSONParseError& error) {
        EXPECT_EQ(error.reason(), "nesting deeper than 256 levels");
        // The value that goes one level too deep.
        EXPECT_EQ(error.offset(), kMaxJSONDepth);
    }
    // A thread's parser follows the limits of each call.
    EXPECT_THROW((void)JSONDocument::parse(nested(3), {.maxDepth = 2}), JSONParseError);
    EXPECT_THROW((void)JSONDocument::parse("[[1]]", {.maxDepth = 2}), JSONParseError);
    EXPECT_NO_THROW((void)JSONDocument::parse("[1]", {.maxDepth = 2}));
    EXPECT_NO_THROW((void)JSONDocument::parse(nested(kMaxJSONDepth)));
}

TEST(JSONDocument, RefusesDocumentsBeyondTheSizeLimit) {
    EXPECT_NO_THROW((void)JSONDocument::parse("[1, 2]", {.maxBytes = 6}));
    try {
        (void)JSONDocument::parse("[1, 2] ", {.maxBytes = 6});
        ADD_FAILURE() << "parsed";
    } catch (const JSONParseError& error) {
        EXPECT_EQ(error.reason(), "document larger than 6 bytes");
    }
}

} // namespace
} // namespace tavelo
