#include "tavelo/model/Data+DataURL.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavelo {
namespace {

const std::string kPayload = "data:text/plain;base64,SGk=";

TEST(DataFromDataURLString, ReadsOnlyWellFormedDataURLs) {
    struct Case {
        std::string text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {kPayload, "Hi"},
        {kPayload + "\n", "Hi"},                            // trailing white space is trimmed
        {" " + kPayload, std::nullopt},                     // leading white space refuses the prefix
        {"DATA:text/plain;base64,SGk=", std::nullopt},      // the prefix is case-sensitive
        {"data:text/plain;base64,SG k=", std::nullopt},     // a blank inside the payload
        {"data:text/plain;base64,SGk", std::nullopt},       // not strict base64
        {"data:text/plain;BASE64,SGk=", "SGk="},            // no ";base64,": loaded, the payload kept as text
        {"data:,Hello%20there", "Hello there"},             // no ";base64,": loaded through the URL
        {"data:text/plain,%zz", std::nullopt},              // loading fails
        {"img_0.png", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto data = dataFromDataURLString(c.text);
        ASSERT_EQ(data.has_value(), c.bytes.has_value());
        if (data) {
            EXPECT_EQ(std::string(data->begin(), data->end()), *c.bytes);
        }
    }
}

TEST(DataFromDataURLString, AlwaysLoadURLLoadsTheWholeURL) {
    const auto data = dataFromDataURLString("data:text/plain;base64,SGk=", DataURLReadingOptions::alwaysLoadURL);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), "Hi");
    // Loading percent-decodes before base64: an escaped payload only reads this way.
    const auto escaped = dataFromDataURLString("data:;base64,SGk%3D", DataURLReadingOptions::alwaysLoadURL);
    ASSERT_TRUE(escaped);
    EXPECT_EQ(std::string(escaped->begin(), escaped->end()), "Hi");
    EXPECT_FALSE(dataFromDataURLString("data:;base64,SGk%3D"));
}

} // namespace
} // namespace tavelo
