#include "platform/foundation/Encoder.hpp"
#include "support/Fixtures.hpp"
#include "tavelo/model/ShapeLayerModel.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tavelo {
namespace {

using test::decodeDocument;
using test::fixtureText;

class FixtureTest : public testing::TestWithParam<const char*> {};

// Both decoders build the same model: the same re-encoded text, which also decodes back to itself.
TEST_P(FixtureTest, BothDecodersAgreeAndTheEncodingRoundTrips) {
    const std::string text = fixtureText(GetParam());
    ASSERT_FALSE(text.empty());
    const std::string keyed = JSONEncoder::encode(*decodeDocument(text, DecodingStrategy::legacyCodable));
    const std::string dictionary = JSONEncoder::encode(*decodeDocument(text, DecodingStrategy::dictionaryBased));
    EXPECT_EQ(keyed, dictionary);
    for (const DecodingStrategy strategy : {DecodingStrategy::legacyCodable, DecodingStrategy::dictionaryBased}) {
        EXPECT_EQ(JSONEncoder::encode(*decodeDocument(keyed, strategy)), keyed);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, testing::Values("shapes.json", "text.json", "assets.json"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string_view file = info.param;
                             return std::string(file.substr(0, file.find('.')));
                         });

// Where the decoders differ, on purpose: every difference of the document gives a model that
// both decoders accept.
TEST(DecoderDifferencesFixture, ShowsEachDifference) {
    const std::string text = fixtureText("decoder-differences.json");
    const auto keyed = decodeDocument(text, DecodingStrategy::legacyCodable);
    const auto dictionary = decodeDocument(text, DecodingStrategy::dictionaryBased);

    // A layer of an unknown kind: a null layer, or left out.
    ASSERT_EQ(keyed->layers.size(), 2u);
    EXPECT_EQ(keyed->layers[1]->type, LayerType::null);
    ASSERT_EQ(dictionary->layers.size(), 1u);

    const auto& keyedLayer = dynamic_cast<const ShapeLayerModel&>(*keyed->layers[0]);
    const auto& dictionaryLayer = dynamic_cast<const ShapeLayerModel&>(*dictionary->layers[0]);
    // "r" and "rz" both given: the keyed decoder takes "rz", the dictionary decoder "r".
    ASSERT_FALSE(keyedLayer.transform->rotationZ->keyframes().empty());
    ASSERT_FALSE(dictionaryLayer.transform->rotationZ->keyframes().empty());
    EXPECT_EQ(keyedLayer.transform->rotationZ->keyframes().front().value.value, 90);
    EXPECT_EQ(dictionaryLayer.transform->rotationZ->keyframes().front().value.value, 45);
    // Default names of effects and styles.
    EXPECT_EQ(keyedLayer.effects.at(0)->name, "Effect");
    EXPECT_EQ(dictionaryLayer.effects.at(0)->name, "Layer");
    EXPECT_EQ(keyedLayer.styles.at(0)->name, "Style");
    EXPECT_EQ(dictionaryLayer.styles.at(0)->name, "Layer");
    // An effect value of an unknown kind: kept, or left out.
    EXPECT_EQ(keyedLayer.effects.at(0)->effects.size(), 2u);
    EXPECT_EQ(dictionaryLayer.effects.at(0)->effects.size(), 1u);
    // A shape item of an unknown kind: kept, or left out.
    ASSERT_EQ(keyedLayer.items.size(), 3u);
    EXPECT_EQ(keyedLayer.items[0]->type, ShapeType::unknown);
    EXPECT_EQ(dictionaryLayer.items.size(), 2u);
    // An asset list with a number: read up to it, or no library at all.
    ASSERT_TRUE(keyed->assetLibrary);
    EXPECT_EQ(keyed->assetLibrary->assets.size(), 1u);
    EXPECT_EQ(keyed->assetLibrary->assets.count("before"), 1u);
    EXPECT_FALSE(dictionary->assetLibrary);
}

} // namespace
} // namespace tavelo
