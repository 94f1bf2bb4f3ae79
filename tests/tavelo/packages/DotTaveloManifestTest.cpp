/*
 * Checks the manifest's JSON form in both directions, without any archive or file. Texts are
 * decoded into DotTaveloManifest and compared field by field, refused with the path of the
 * offending value, or encoded again and compared as text. The modes are also tested directly by
 * their raw strings.
 */
#include "tavelo/packages/DotTaveloManifest.hpp"

#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/Encoder.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

// The span only views the characters of text and copies nothing, so the text has to live until
// decoding returns.
DotTaveloManifest decode(std::string_view text) {
    return DotTaveloManifest::decode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(DotTaveloManifest, DecodesEveryKeyNullAsAbsentUnknownIgnored) {
    // Unknown keys are passed over both at the top and inside an animation, whatever their value.
    // An optional key that is null reads as absent, as the loop of y and the version of the bare
    // manifest show.
    const DotTaveloManifest manifest = decode(
        R"({"version":"2","author":"a","generator":"g","unknown":[1,2],"animations":[)"
        R"({"id":"x","loop":true,"speed":1.5,"direction":-1,"mode":"bounce","other":null},)"
        R"({"id":"y","loop":null,"speed":2,"mode":"normal"}]})");
    EXPECT_EQ(manifest.version, "2");
    EXPECT_EQ(manifest.author, "a");
    EXPECT_EQ(manifest.generator, "g");
    ASSERT_EQ(manifest.animations.size(), 2u);
    const DotTaveloAnimation& x = manifest.animations[0];
    EXPECT_EQ(x.id, "x");
    EXPECT_EQ(x.loop, true);
    EXPECT_EQ(x.speed, 1.5);
    EXPECT_EQ(x.direction, -1);
    EXPECT_EQ(x.mode, DotTaveloAnimationMode::bounce);
    EXPECT_EQ(manifest.animations[1].loop, std::nullopt);
    EXPECT_EQ(manifest.animations[1].speed, 2);
    EXPECT_EQ(manifest.animations[1].mode, DotTaveloAnimationMode::normal);
    const DotTaveloManifest bare = decode(R"({"animations":[],"version":null})");
    EXPECT_TRUE(bare.animations.empty());
    EXPECT_EQ(bare.version, std::nullopt);
}

TEST(DotTaveloManifest, WrongTypesAndMissingKeysFailTheManifest) {
    // Each text is paired with the path that the error must carry. A missing key is reported at
    // the object that lacks it, so {} gives the empty path and an animation without an id gives
    // "animations[0]". A wrong type, an unknown mode or a null for the required list is reported
    // at the key itself. Direction has to be an integer, so 1.5 is refused, and modes are exact in
    // case.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"version":2,"animations":[]})", "version"},
        {R"({})", ""},
        {R"({"animations":null})", "animations"},
        {R"({"animations":{}})", "animations"},
        {R"({"animations":[{}]})", "animations[0]"},
        {R"({"animations":[{"id":1}]})", "animations[0].id"},
        {R"({"animations":[{"id":"a","loop":"yes"}]})", "animations[0].loop"},
        {R"({"animations":[{"id":"a","speed":"1"}]})", "animations[0].speed"},
        {R"({"animations":[{"id":"a","direction":1.5}]})", "animations[0].direction"},
        {R"({"animations":[{"id":"a"},{"id":"b","mode":"loop"}]})", "animations[1].mode"},
        {R"({"animations":[{"id":"a","mode":"Bounce"}]})", "animations[0].mode"},
        {R"({"animations":[],"author":false})", "author"},
    };
    for (const auto& [text, path] : cases) {
        try {
            decode(text);
            ADD_FAILURE() << "decoded " << text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(describe(error.context().codingPath), path) << text;
        }
    }
}

TEST(DotTaveloManifest, EncodesBackLeavingOutAbsentValues) {
    // The keys stand in the order in which the encoder writes them, with animations before version
    // and author, because the result is compared as exact text. Values that are absent, such as
    // the generator or all options of y, must leave no null behind.
    const std::string text =
        R"({"animations":[{"id":"x","loop":false,"speed":0.5,"direction":-1,"mode":"bounce"},{"id":"y"}],"version":"2","author":"me"})";
    const DotTaveloManifest manifest = decode(text);
    EXPECT_EQ(JSONEncoder::encode(manifest), text);
    const std::string encoded = JSONEncoder::encode(manifest);
    EXPECT_EQ(decode(encoded), manifest);
    EXPECT_EQ(JSONEncoder::encode(decode(R"({"animations":[]})")), R"({"animations":[]})");
}

TEST(DotTaveloManifest, ModesByTheirRawText) {
    EXPECT_EQ(fromRaw<DotTaveloAnimationMode>("normal"), DotTaveloAnimationMode::normal);
    EXPECT_EQ(fromRaw<DotTaveloAnimationMode>("bounce"), DotTaveloAnimationMode::bounce);
    // Text that is no mode gives an empty optional here; it is the manifest's decoding that turns
    // this into an error.
    EXPECT_EQ(fromRaw<DotTaveloAnimationMode>("loop"), std::nullopt);
    EXPECT_EQ(raw(DotTaveloAnimationMode::bounce), "bounce");
}

} // namespace
} // namespace tavelo
