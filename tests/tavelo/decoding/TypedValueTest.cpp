/*
 * Checks how JSON values are read as C++ types, by key, as number arrays and as lists of doubles,
 * and what a failed read reports. The lookup helper wraps a JSON snippet in an object, reads it
 * through typedValue and turns an InitializableError into nullopt, so that conversions can be
 * compared as plain values. Strict reads throw with the file and line passed by the caller,
 * lenient ones return an empty result instead. A last test pins the numeric values of
 * DecodingStrategy.
 */
#include "tavelo/decoding/AnyInitializable.hpp"
#include "tavelo/model/DecodingStrategy.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/decoding/TypedValue.hpp"

#include "platform/foundation/JSONDocument.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {
namespace {

// An arbitrary file and line: seeing them again in an error shows that they were passed through.
constexpr InitializableSite kSite{"TestModel", 42};

// The value under "k" of {"k": <json>} read as T, or the line it failed with.
template <typename T>
std::optional<T> lookup(std::string_view json, unsigned* failedLine = nullptr) {
    // The snippet is pasted in as it stands, so JSON text must bring its own quotes: "\"2\"" is
    // read as text, "7" as a number.
    const JSONDocument document = JSONDocument::parse("{\"k\": " + std::string(json) + "}");
    try {
        return typedValue<T>(*document.root().objectValue(), "k", kSite);
    } catch (const InitializableError& error) {
        EXPECT_EQ(error.file(), "TestModel");
        // Written on failure only; after a successful read the caller's variable keeps its old
        // value.
        if (failedLine) *failedLine = error.line();
        return std::nullopt;
    }
}

TEST(TypedValue, StrictConversions) {
    // Doubles: any number, booleans as 1 and 0; nothing else.
    EXPECT_EQ(lookup<double>("2.5"), 2.5);
    EXPECT_EQ(lookup<double>("7"), 7.0);
    EXPECT_EQ(lookup<double>("true"), 1.0);
    EXPECT_EQ(lookup<double>("false"), 0.0);
    EXPECT_EQ(lookup<double>("\"2\""), std::nullopt);
    EXPECT_EQ(lookup<double>("[2]"), std::nullopt);
    // Integers: integral numbers that fit, booleans.
    EXPECT_EQ(lookup<int>("3.0"), 3);
    EXPECT_EQ(lookup<int>("2.5"), std::nullopt);
    EXPECT_EQ(lookup<int>("true"), 1);
    EXPECT_EQ(lookup<int>("-4"), -4);
    // 4294967296 is 2 to the power 32, too large for a 32-bit int, so this read is refused while
    // the 64-bit one below returns the number whole.
    EXPECT_EQ(lookup<int>("4294967296"), std::nullopt);
    EXPECT_EQ(lookup<std::int64_t>("4294967296"), 4294967296);
    EXPECT_EQ(lookup<std::int64_t>("1e300"), std::nullopt);
    EXPECT_EQ(lookup<std::uint32_t>("-1"), std::nullopt);
    // Booleans: true, false, 0 and 1.
    EXPECT_EQ(lookup<bool>("true"), true);
    EXPECT_EQ(lookup<bool>("0"), false);
    EXPECT_EQ(lookup<bool>("1.0"), true);
    EXPECT_EQ(lookup<bool>("2"), std::nullopt);
    EXPECT_EQ(lookup<bool>("\"true\""), std::nullopt);
    // Text only.
    EXPECT_EQ(lookup<std::string>("\"name\""), "name");
    EXPECT_EQ(lookup<std::string>("3"), std::nullopt);
}

// The prefix of a number array, with booleans read as numbers like any single value.
TEST(TypedValue, NumberArrayPrefixes) {
    // values holds the first two numbers, with 0 where the array is shorter, and count is the
    // length of the whole array: [4] gives {4, 0} and 1, [true, 2, false] gives {1, 2} and 3. In
    // [1, "2"] the wrong element fails the whole read instead of ending the prefix early.
    const struct {
        const char* json;
        std::optional<std::array<double, 2>> values;
        std::size_t count;
    } cases[] = {
        {"[1, 2.5, 3]", std::array<double, 2>{1, 2.5}, 3},
        {"[4]", std::array<double, 2>{4, 0}, 1},
        {"[]", std::array<double, 2>{0, 0}, 0},
        {"[true, 2, false]", std::array<double, 2>{1, 2}, 3},
        {"[1, \"2\"]", std::nullopt, 0},
        {"[1, null]", std::nullopt, 0},
        {"5", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const JSONDocument document = JSONDocument::parse(c.json);
        const auto prefix = numberArrayPrefix<2>(document.root());
        ASSERT_EQ(prefix.has_value(), c.values.has_value());
        if (!prefix) continue;
        EXPECT_EQ(prefix->values, *c.values);
        EXPECT_EQ(prefix->count, c.count);
    }
}

TEST(TypedValue, ContainerConversions) {
    const JSONDocument document =
        JSONDocument::parse(R"({"o": {}, "a": [1, "a"], "d": [{}, {"a": 1}], "m": [{}, 1], "e": []})");
    const JSONObject object = *document.root().objectValue();
    EXPECT_TRUE(lenientValue<JSONObject>(object, "o"));
    EXPECT_FALSE(lenientValue<JSONObject>(object, "a"));
    EXPECT_EQ(lenientValue<JSONArray>(object, "a")->size(), 2u);
    EXPECT_EQ(lenientValue<JSONObjectArray>(object, "d")->size(), 2u);
    // One number among the objects is enough to refuse the list, while the empty "e" passes.
    EXPECT_FALSE(lenientValue<JSONObjectArray>(object, "m"));
    EXPECT_TRUE(lenientValue<JSONObjectArray>(object, "e"));
    std::size_t members = 0;
    const JSONObjectArray dictionaries = *lenientValue<JSONObjectArray>(object, "d");
    // The first object has no members and the second has one, so the sum is 0 + 1.
    for (const JSONObject element : dictionaries) members += element.size();
    EXPECT_EQ(members, 1u);
}

TEST(TypedValue, FailuresCarryTheCallersFileAndLine) {
    unsigned line = 0;
    EXPECT_FALSE(lookup<int>("2.5", &line));
    EXPECT_EQ(line, 42u);
    const JSONDocument document = JSONDocument::parse("{}");
    try {
        // This site differs from kSite, and the whole error is compared below, not just its line.
        typedValue<double>(*document.root().objectValue(), "missing", {"Mask", 7});
        FAIL() << "a missing required key must throw";
    } catch (const InitializableError& error) {
        EXPECT_EQ(error, InitializableError::invalidInput("Mask", 7));
    }
}

TEST(TypedValue, OptionalReads) {
    const JSONDocument document = JSONDocument::parse(R"({"n": 1.5, "z": null, "t": "x"})");
    const JSONObject object = *document.root().objectValue();
    EXPECT_EQ(typedValue<std::optional<double>>(object, "n", kSite), 1.5);
    EXPECT_EQ(typedValue<std::optional<double>>(object, "missing", kSite), std::nullopt);
    // Null counts as absent under an optional read, as in the keyed decoder.
    EXPECT_EQ(typedValue<std::optional<double>>(object, "z", kSite), std::nullopt);
    // The optional form covers absence, not a wrong type: text under the key still throws.
    EXPECT_THROW(typedValue<std::optional<double>>(object, "t", kSite), InitializableError);
    // A required read of null is a value of the wrong type.
    EXPECT_THROW(typedValue<double>(object, "z", kSite), InitializableError);
    // Lenient reads never throw.
    EXPECT_EQ(lenientValue<double>(object, "t"), std::nullopt);
    EXPECT_EQ(lenientValue<double>(object, "n"), 1.5);
}

TEST(AnyInitializable, ListOfDoublesTakesOnlyAnArrayOfNumbers) {
    using Doubles = std::vector<double>;
    EXPECT_EQ(AnyInitializer<Doubles>::make(JSONDocument::parse("[1, 0.5, 2]").root()), (Doubles{1, 0.5, 2}));
    EXPECT_EQ(AnyInitializer<Doubles>::make(JSONDocument::parse("[]").root()), Doubles{});
    for (const char* json : {"[1, \"a\"]", "1", "{}"}) {
        SCOPED_TRACE(json);
        try {
            AnyInitializer<Doubles>::make(JSONDocument::parse(json).root());
            ADD_FAILURE() << "expected a failure";
        } catch (const InitializableError& error) {
            // make is given no site, so the error carries a fixed file and line, and changing that
            // pair in the library breaks this comparison.
            EXPECT_EQ(error, InitializableError::invalidInput("DictionaryInitializable", 68));
        }
    }
}

TEST(DecodingStrategy, CasesKeepTheirOrder) {
    // Pins the underlying values, so reordering the cases or inserting one ahead of them shows up
    // here.
    EXPECT_EQ(static_cast<int>(DecodingStrategy::legacyCodable), 0);
    EXPECT_EQ(static_cast<int>(DecodingStrategy::dictionaryBased), 1);
}

} // namespace
} // namespace tavelo
