/*
 * Checks the Base64 coder, the data URL parser and loadData, which reads data and file URLs.
 * Malformed input gives an empty optional instead of a partial result, and the tables write
 * std::nullopt for that; an empty Base64 text is valid and decodes to no bytes.
 */
#include "platform/foundation/Base64.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/DataURL.hpp"
#include "platform/foundation/URL.hpp"

namespace tavelo {
namespace {

Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

TEST(Base64, DecodesOnlyStrictText) {
    // In "+/+/" the characters have the values 62 and 63, so the bits 111110 111111 111110 111111
    // regroup into the bytes fb ff bf.
    const struct {
        const char* text;
        std::optional<std::string> decoded;
    } cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"+/+/", "\xfb\xff\xbf"},
        {"TWE", std::nullopt},       // padding required
        {"TQ", std::nullopt},
        {"TW Fu", std::nullopt},     // no white space
        {"TWFu\n", std::nullopt},
        {"TQ=A", std::nullopt},      // padding only at the end
        {"=QQQ", std::nullopt},
        {"TQ===", std::nullopt},
        {"T===", std::nullopt},
        {"TW-u", std::nullopt},      // not the URL-safe alphabet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto decoded = base64Decode(c.text);
        // Stops here on a mismatch, so that c.decoded surely has a value when it is read below.
        ASSERT_EQ(decoded.has_value(), c.decoded.has_value());
        if (decoded) {
            EXPECT_EQ(*decoded, bytes(*c.decoded));
        }
    }
}

TEST(Base64, EncodesWithPaddingAndRoundTrips) {
    EXPECT_EQ(base64Encode(bytes("Man")), "TWFu");
    EXPECT_EQ(base64Encode(bytes("Ma")), "TWE=");
    EXPECT_EQ(base64Encode(bytes("M")), "TQ==");
    // 256 = 85 * 3 + 1, so the round trip covers each byte value and also a last group of one byte
    // with two padding characters.
    Data all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
}

TEST(DataURL, ReadsMediaTypeAndPayload) {
    // A missing media type comes out as text/plain;charset=US-ASCII. Without the base64 mark the
    // payload is percent-decoded, so %20 is a space and a % without digits is refused.
    const struct {
        const char* text;
        std::optional<std::string> data;
        const char* mediaType;
    } cases[] = {
        {"data:image/png;base64,iVBORw==", "\x89PNG", "image/png"},
        {"data:,A%20brief%20note", "A brief note", "text/plain;charset=US-ASCII"},
        {"data:text/plain;charset=utf-8,%C3%A9", "\xc3\xa9", "text/plain;charset=utf-8"},
        {"data:;base64,", "", "text/plain;charset=US-ASCII"},
        {"data:image/png;base64,iVBO Rw==", std::nullopt, ""},
        {"data:image/png;base64,iVBORw", std::nullopt, ""},
        {"data:text/plain,100%", std::nullopt, ""},
        {"data:text/plain", std::nullopt, ""},
        {"DATA:,x", std::nullopt, ""},
        {" data:,x", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = DataURL::parse(c.text);
        ASSERT_EQ(url.has_value(), c.data.has_value());
        if (!url) continue;
        EXPECT_EQ(url->data, bytes(*c.data));
        EXPECT_EQ(url->mediaType, c.mediaType);
    }
}

TEST(DataURL, LoadsThroughItsURL) {
    const auto url = URL::string("data:text/plain,hello%21");
    ASSERT_TRUE(url);
    EXPECT_EQ(loadData(*url), bytes("hello!"));
    EXPECT_EQ(loadData(*URL::string("https://example.com/a.json")), std::nullopt);
    // A missing file and a directory give no data, the same answer as for the https URL above.
    EXPECT_EQ(loadData(URL::fileURL("/nonexistent/file.json")), std::nullopt);
    EXPECT_EQ(loadData(URL::fileURL("/")), std::nullopt);
    // Reads this test's own source, so the path here and the first nine bytes expected below are
    // tied to this file. TAVELO_SOURCE_DIR has to be a string set by the build.
    const auto own = loadData(URL::fileURL(std::string(TAVELO_SOURCE_DIR) + "/tests/platform/foundation/Base64Test.cpp"));
    ASSERT_TRUE(own);
    EXPECT_EQ(std::string(own->begin(), own->begin() + 9), "#include ");
}

} // namespace
} // namespace tavelo
