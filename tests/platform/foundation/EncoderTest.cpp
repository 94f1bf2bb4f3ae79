/*
 * Checks the JSON text that JSONEncoder writes for models, numbers and strings, and parses some of
 * it again to prove that nothing was lost. A model's encode method asks the Encoder for a
 * container and writes into it. Asking again for the keyed container continues the same object,
 * which is how a subclass adds keys to those of its base. Values that JSON cannot express, and
 * models that write nothing, end in an EncodingError.
 */
#include "platform/foundation/Encoder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/JSONDocument.hpp"

namespace tavelo {
namespace {

struct Base {
    std::string name = "n";
    virtual ~Base() = default;
    virtual void encode(Encoder& encoder) const {
        KeyedEncodingContainer c = encoder.container();
        c.encode("nm", name);
        // Derived writes this key again; its value then changes, but it keeps its place right
        // after "nm".
        c.encode("ty", "base");
    }
};

// A subclass writes the base keys first and then its own, into the same object.
struct Derived : Base {
    std::optional<double> radius;
    void encode(Encoder& encoder) const override {
        Base::encode(encoder);
        KeyedEncodingContainer c = encoder.container();
        c.encode("ty", "derived");
        // An empty optional leaves the key out entirely, whereas encodeNil writes the key with
        // null.
        c.encodeIfPresent("r", radius);
        c.encodeNil("x");
        KeyedEncodingContainer tr = c.nestedContainer("tr");
        tr.encode("s", std::vector<double>{100, 100});
    }
};

TEST(Encoder, KeepsKeysInTheOrderWrittenAndNullsWhereAsked) {
    Derived d;
    EXPECT_EQ(JSONEncoder::encode(d), R"({"nm":"n","ty":"derived","x":null,"tr":{"s":[100,100]}})");
    d.radius = 2.5;
    // The elements are pointers to Base, so the "r" and "tr" keys in the output show that the
    // virtual encode was called. A null pointer becomes null in the list.
    std::vector<std::shared_ptr<const Base>> items{std::make_shared<Derived>(d), nullptr};
    EXPECT_EQ(JSONEncoder::encode(items),
              R"([{"nm":"n","ty":"derived","r":2.5,"x":null,"tr":{"s":[100,100]}},null])");
}

TEST(Encoder, NumbersReadBackExactly) {
    // Whole numbers beyond 64 bits are written as plain digits, which read back as doubles.
    const std::vector<double> doubles{0.1, 1.0 / 3, -0.0, 1e300, 5e-324, 100, 0.30000000000000004,
                                      18446744073709551616.0, -36893488147419103232.0};
    const std::string text = JSONEncoder::encode(doubles);
    // Minus zero needs its fraction part: "-0" would parse as an integer, which has no negative
    // zero.
    EXPECT_EQ(text, "[0.1,0.3333333333333333,-0.0,1e+300,5e-324,100,0.30000000000000004,18446744073709551616,"
                    "-36893488147419103232]");
    const auto doc = JSONDocument::parse(text);
    const auto back = Decoder(doc.root()).decode<std::vector<double>>();
    ASSERT_EQ(back.size(), doubles.size());
    for (std::size_t i = 0; i < doubles.size(); ++i) {
        EXPECT_EQ(back[i], doubles[i]);
        // -0.0 equals 0.0 under ==, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(back[i]), std::signbit(doubles[i]));
    }
    EXPECT_EQ(JSONEncoder::encode(std::vector<std::int64_t>{INT64_MIN, 3}), "[-9223372036854775808,3]");
    EXPECT_EQ(JSONEncoder::encode(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(JSONEncoder::encode(true), "true");
}

TEST(Encoder, EscapesStrings) {
    const std::string text = JSONEncoder::encode(std::string("a\"b\\c\n\x01/é"));
    EXPECT_EQ(text, "\"a\\\"b\\\\c\\n\\u0001/é\"");
    const auto doc = JSONDocument::parse(text);
    EXPECT_EQ(doc.root().stringValue(), "a\"b\\c\n\x01/é");
}

// Bytes that are not UTF-8 would make text that no JSON reader takes: each one is written as
// U+FFFD, in keys too; well-formed sequences pass unchanged.
TEST(Encoder, WritesOnlyUTF8) {
    const std::string replacement = "\xEF\xBF\xBD";
    // The refused sequences are a lone byte, a sequence cut short, an encoded surrogate, an
    // overlong form and a code point above U+10FFFF. Replacement goes by byte, so the two bytes of
    // the cut sequence give two marks. The first literal is split because "b" would otherwise be
    // read as a further hex digit of the escape.
    const struct {
        std::string text, written;
    } cases[] = {
        {"a\xff" "b", "a" + replacement + "b"},
        {"\xe2\x82", replacement + replacement},
        {"\xed\xa0\x80", replacement + replacement + replacement},
        {"\xc0\xaf", replacement + replacement},
        {"\xf4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"€😀\x7f", "€😀\x7f"},
    };
    for (const auto& c : cases) {
        // Traces the expected text, since c.text may hold bytes that are not UTF-8.
        SCOPED_TRACE(c.written);
        const std::vector<std::string> values{c.text};
        const JSONDocument doc = JSONDocument::parse(JSONEncoder::encode(values));
        EXPECT_EQ(doc.root().elements().at(0).stringValue(), c.written);
    }
    struct Keyed {
        void encode(Encoder& encoder) const { encoder.container().encode("k\xff", 1); }
    };
    EXPECT_TRUE(JSONDocument::parse(JSONEncoder::encode(Keyed{})).root().members().contains("k" + replacement));
}

TEST(Encoder, RefusesWhatJSONCannotHold) {
    struct Holder {
        double value;
        void encode(Encoder& encoder) const {
            // The value sits in an array under "k", which gives the path k[0] checked below.
            encoder.container().nestedUnkeyedContainer("k").encode(value);
        }
    };
    try {
        (void)JSONEncoder::encode(Holder{std::nan("")});
        ADD_FAILURE() << "encoded";
    } catch (const EncodingError& error) {
        EXPECT_EQ(error.debugDescription(), "Unable to encode Double.nan directly in JSON.");
        EXPECT_EQ(describe(error.codingPath()), "k[0]");
    }
    EXPECT_THROW((void)JSONEncoder::encode(Holder{-INFINITY}), EncodingError);

    // Asks for no container, so there is no value to write; the encoder throws instead of
    // returning empty text.
    struct Silent {
        void encode(Encoder&) const {}
    };
    EXPECT_THROW((void)JSONEncoder::encode(Silent{}), EncodingError);
}

TEST(Encoder, WritingAKeyAgainReplacesItInPlace) {
    struct Twice {
        void encode(Encoder& encoder) const {
            KeyedEncodingContainer c = encoder.container();
            c.encode("a", 1);
            c.encode("b", 2);
            // The replacement may be of another type: the number 1 gives way to an array, still
            // ahead of "b".
            c.encode("a", std::vector<int>{3});
        }
    };
    EXPECT_EQ(JSONEncoder::encode(Twice{}), R"({"a":[3],"b":2})");
}

} // namespace
} // namespace tavelo
