#include "tavelo/core/CGPointExtension.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/decoding/AnyInitializable.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "platform/uikit/UIColor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

namespace tavelo {
namespace {

// What each decoder makes of one JSON text: the value, or the dictionary decoder's error line.
template <typename T>
struct Outcome {
    std::optional<T> value;
    unsigned line = 0;
};

template <typename T>
Outcome<T> keyed(std::string_view json) {
    const JSONDocument document = JSONDocument::parse(json);
    try {
        return {Decoder(document.root()).decode<T>()};
    } catch (const DecodingError&) {
        return {};
    }
}

template <typename T>
Outcome<T> dictionary(std::string_view json, std::string_view file) {
    const JSONDocument document = JSONDocument::parse(json);
    try {
        return {AnyInitializer<T>::make(document.root())};
    } catch (const InitializableError& error) {
        EXPECT_EQ(error.file(), file);
        return {std::nullopt, error.line()};
    }
}

struct VectorCase {
    std::string json;
    std::optional<TaveloVector3D> keyed; // x, y, z as read (1D and 2D use x, y)
    std::optional<TaveloVector3D> dictionary;
    unsigned line = 0;
};

TEST(TaveloVector1D, BothDecoders) {
    const VectorCase cases[] = {
        {"[5, 7]", TaveloVector3D(5, 0, 0), TaveloVector3D(5, 0, 0)},
        {"5", TaveloVector3D(5, 0, 0), TaveloVector3D(5, 0, 0)},
        {"[]", std::nullopt, std::nullopt, 57},
        {"\"5\"", std::nullopt, std::nullopt, 57},
        {"[\"a\", 1]", std::nullopt, std::nullopt, 57},
        // The keyed decoder reads the first number alone; the dictionary decoder wants numbers only.
        {"[5, \"a\"]", TaveloVector3D(5, 0, 0), std::nullopt, 57},
        // The dictionary decoder reads true as 1; the keyed decoder does not coerce.
        {"true", std::nullopt, TaveloVector3D(1, 0, 0)},
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(c.json);
        const auto k = keyed<TaveloVector1D>(c.json);
        ASSERT_EQ(k.value.has_value(), c.keyed.has_value());
        if (c.keyed) {
            EXPECT_EQ(k.value->value, c.keyed->x);
        }
        const auto d = dictionary<TaveloVector1D>(c.json, "VectorsExtensions");
        ASSERT_EQ(d.value.has_value(), c.dictionary.has_value());
        if (c.dictionary) {
            EXPECT_EQ(d.value->value, c.dictionary->x);
        }
        EXPECT_EQ(d.line, c.line);
    }
}

TEST(TaveloVector2D, BothDecoders) {
    const VectorCase cases[] = {
        {R"({"x": [0.3], "y": 0.7})", TaveloVector3D(0.3, 0.7, 0), TaveloVector3D(0.3, 0.7, 0)},
        {R"({"x": [1, 2], "y": [3]})", TaveloVector3D(1, 3, 0), TaveloVector3D(1, 3, 0)},
        {R"({"x": 1})", std::nullopt, std::nullopt, 151},
        {R"({"x": "a", "y": 1})", std::nullopt, std::nullopt, 141},
        {R"({"x": [], "y": 1})", std::nullopt, std::nullopt, 141},
        {R"([0.3, 0.7])", std::nullopt, std::nullopt, 130},
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(c.json);
        const auto k = keyed<TaveloVector2D>(c.json);
        ASSERT_EQ(k.value.has_value(), c.keyed.has_value());
        if (c.keyed) {
            EXPECT_EQ(*k.value, TaveloVector2D(c.keyed->x, c.keyed->y));
        }
        const auto d = dictionary<TaveloVector2D>(c.json, "VectorsExtensions");
        ASSERT_EQ(d.value.has_value(), c.dictionary.has_value());
        if (c.dictionary) {
            EXPECT_EQ(*d.value, TaveloVector2D(c.dictionary->x, c.dictionary->y));
        }
        EXPECT_EQ(d.line, c.line);
    }
}

TEST(TaveloVector3D, BothDecoders) {
    const VectorCase cases[] = {
        {"[10]", TaveloVector3D(10, 0, 0), TaveloVector3D(10, 0, 0)},
        {"[1, 2, 3, 4]", TaveloVector3D(1, 2, 3), TaveloVector3D(1, 2, 3)},
        {"[]", TaveloVector3D(0, 0, 0), TaveloVector3D(0, 0, 0)},
        {"10", std::nullopt, std::nullopt, 216},
        // The keyed decoder never reads past z; the dictionary decoder wants numbers throughout.
        {"[1, 2, 3, \"a\"]", TaveloVector3D(1, 2, 3), std::nullopt, 216},
        {"[1, \"a\"]", std::nullopt, std::nullopt, 216},
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(c.json);
        const auto k = keyed<TaveloVector3D>(c.json);
        EXPECT_EQ(k.value, c.keyed);
        const auto d = dictionary<TaveloVector3D>(c.json, "VectorsExtensions");
        EXPECT_EQ(d.value, c.dictionary);
        EXPECT_EQ(d.line, c.line);
    }
}

TEST(TaveloColor, BothDecoders) {
    struct ColorCase {
        std::string json;
        std::optional<TaveloColor> expected; // the same in both decoders
    };
    const ColorCase cases[] = {
        {"[255, 255, 255]", TaveloColor(1, 1, 1, 1)},
        // Blue is not above 1: the components stay as written.
        {"[255, 128, 0]", TaveloColor(255, 128, 0, 1)},
        {"[1, 1, 1]", TaveloColor(1, 1, 1, 1)},
        // The document's alpha is never read.
        {"[0.5, 0.5, 0.5, 0.2]", TaveloColor(0.5, 0.5, 0.5, 1)},
        {"[]", TaveloColor(0, 0, 0, 1)},
        // Two components are never taken as 0...255.
        {"[255, 255]", TaveloColor(255, 255, 0, 1)},
        {"{\"r\": 1}", std::nullopt},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(keyed<TaveloColor>(c.json).value, c.expected);
        const auto d = dictionary<TaveloColor>(c.json, "ColorExtension");
        EXPECT_EQ(d.value, c.expected);
        EXPECT_EQ(d.line, c.expected ? 0u : 72u);
    }
}

TEST(CGPointValue, DictionaryDecoderForms) {
    struct PointCase {
        std::string json;
        std::optional<CGPoint> expected;
        unsigned line = 0;
    };
    const PointCase cases[] = {
        {R"({"x": 1, "y": 2})", CGPoint{1, 2}},
        {"[3, 4, 5]", CGPoint{3, 4}},
        {"[3]", std::nullopt, 25},
        {R"({"x": 1})", std::nullopt, 17},
        {R"({"y": 1})", std::nullopt, 16},
        // Not every value is a number: not the object form, and not an array either.
        {R"({"x": 1, "y": 2, "name": "p"})", std::nullopt, 25},
        {"\"1,2\"", std::nullopt, 25},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.json);
        const auto d = dictionary<CGPoint>(c.json, "CGPointExtension");
        EXPECT_EQ(d.value, c.expected);
        EXPECT_EQ(d.line, c.line);
    }
}

// The keyed decoder's non-throwing probe agrees with its decode on every input.
template <typename T>
void expectProbeMatchesDecode(std::string_view json) {
    SCOPED_TRACE(json);
    const JSONDocument document = JSONDocument::parse(json);
    std::optional<T> decoded;
    try {
        decoded = Decoder(document.root()).decode<T>();
    } catch (const DecodingError&) {
    }
    EXPECT_EQ(Decodable<T>::probe(document.root()), decoded);
}

TEST(TaveloValues, KeyedProbesAgreeWithDecoding) {
    for (const char* json : {"5", "[5]", "[5, \"a\"]", "[]", "[\"a\"]", "\"a\"", "[1, 2, 3, 4]", "[255, 255, 255]",
                             "[300, 300, 300, \"x\"]", "[1, \"b\", 3]", "{}", "true", "[{\"s\": 1, \"t\": 0}]"}) {
        expectProbeMatchesDecode<TaveloVector1D>(json);
        expectProbeMatchesDecode<TaveloVector3D>(json);
        expectProbeMatchesDecode<TaveloColor>(json);
    }
}

// Decoding the encoding gives the value back in both decoders.
template <typename T>
void expectRoundTrip(const T& value, std::string_view expectedJSON) {
    const std::string json = JSONEncoder::encode(value);
    EXPECT_EQ(json, expectedJSON);
    EXPECT_EQ(keyed<T>(json).value, value);
    EXPECT_EQ(T(JSONDocument::parse(json).root()), value);
}

TEST(TaveloValues, EncodingRoundTrips) {
    expectRoundTrip(TaveloVector1D(2.5), "2.5");
    expectRoundTrip(TaveloVector2D(0.25, 1), R"({"x":0.25,"y":1})");
    expectRoundTrip(TaveloVector3D(1, -2, 3.5), "[1,-2,3.5]");
    // Alpha is written (and not read back: it is 1 after decoding).
    expectRoundTrip(TaveloColor(0.5, 0.25, 0, 1), "[0.5,0.25,0,1]");
}

TEST(TaveloValues, EqualityAndHashingTreatZerosAlikeAndNaNAsUnequal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(TaveloVector3D(-0.0, 1, 2), TaveloVector3D(0.0, 1, 2));
    EXPECT_EQ(std::hash<TaveloVector3D>{}(TaveloVector3D(-0.0, 1, 2)),
              std::hash<TaveloVector3D>{}(TaveloVector3D(0.0, 1, 2)));
    EXPECT_EQ(std::hash<TaveloColor>{}(TaveloColor(-0.0, 0, 0, 1)), std::hash<TaveloColor>{}(TaveloColor(0, 0, 0, 1)));
    EXPECT_NE(TaveloVector1D(nan), TaveloVector1D(nan));
    EXPECT_NE(TaveloColor(nan, 0, 0, 1), TaveloColor(nan, 0, 0, 1));
    // Order matters: the components are fed in field order.
    std::unordered_set<TaveloVector2D> set{TaveloVector2D(1, 2), TaveloVector2D(2, 1), TaveloVector2D(1, 2)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(TaveloColor, DenominatorDividesAlphaToo) {
    EXPECT_EQ(TaveloColor(255, 0, 0, 255, ColorFormatDenominator::TwoFiftyFive), TaveloColor(1, 0, 0, 1));
    EXPECT_EQ(TaveloColor(50, 100, 0, 100, ColorFormatDenominator::OneHundred), TaveloColor(0.5, 1, 0, 1));
    EXPECT_EQ(TaveloColor(2, 3, 4, 5, ColorFormatDenominator::One), TaveloColor(2, 3, 4, 5));
}

TEST(TaveloColor, FromPlatformColoursUnchanged) {
    EXPECT_EQ(taveloColorValue(*UIColor::make(1, 0.5, 0, 0.25)), TaveloColor(1, 0.5, 0, 0.25));
    EXPECT_EQ(taveloColorValue(*UIColor::make(0.5, 1)), TaveloColor(0.5, 0.5, 0.5, 1));
}

TEST(HexColorComponents, ParsesSixDigitsAndOtherwiseGivesBlack) {
    const struct {
        std::string text;
        HexColorComponents expected;
    } cases[] = {
        {"  #ff8000\n", {1, 128.0 / 255, 0}},
        {"FF8000", {1, 128.0 / 255, 0}},
        {"#00ff00", {0, 1, 0}},
        {"#fff", {}},
        {"ff80", {}},
        {"#ff80001", {}},
        {"", {}},
        // Six characters that do not all scan: the scan stops at the first non-digit.
        {"12345z", {0x01 / 255.0, 0x23 / 255.0, 0x45 / 255.0}},
        {"zz0000", {}},
        // The scanner's optional "0x" prefix.
        {"0x12ab", {0, 0x12 / 255.0, 0xAB / 255.0}},
        // Six characters, more bytes.
        {"ÄÄÄÄÄÄ", {}},
        // The platform's white space, not only ASCII, is trimmed.
        {"\u00A0#ff8000\u2028", {1, 128.0 / 255, 0}},
        {"\u3000ff8000\u0085", {1, 128.0 / 255, 0}},
        // Characters, not code points, are counted: 6 and a combining accent are one.
        {"123456\u0301", {0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0}},
        // Full upper-casing, which may lengthen the text ("ß" becomes "SS").
        {"ffßff", {0, 0, 1}},
        // The scanner skips white space before the digits.
        {"# ff800", {0x0F / 255.0, 0xF8 / 255.0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hexColorComponents(c.text), c.expected);
    }
}

} // namespace
} // namespace tavelo
