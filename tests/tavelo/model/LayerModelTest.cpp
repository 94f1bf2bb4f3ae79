/*
 * Decodes layer JSON by the keyed and the dictionary decoder and pins down where the two agree and
 * where they differ. Most cases sit in tables that give a document, the keyed outcome and the
 * dictionary outcome, each being either an expected failure or a check on the model. The pattern
 * that recurs is that the keyed decoder throws on a malformed optional value while the dictionary
 * decoder falls back to a default. Further tests cover generated indices, the choice of a subclass
 * by "ty", lists of layers, and re-encoding.
 */
#include "ModelTestSupport.hpp"

#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/decoding/DecodeFamily.hpp"
#include "tavelo/model/ImageLayerModel.hpp"
#include "tavelo/model/LayerModel.hpp"
#include "tavelo/model/PreCompLayerModel.hpp"
#include "tavelo/model/ShapeLayerModel.hpp"
#include "tavelo/model/SolidLayerModel.hpp"
#include "tavelo/model/TextLayerModel.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using testing::Failure;
using testing::same;
using Kind = DecodingError::Kind;
using L = LayerModel;
using Check = testing::Check<L>;

// The three frame times that both decoders require, so that a case built with the helper below
// fails for its own keys and not for these.
constexpr std::string_view kTimes = "'ip': 0, 'op': 10, 'st': 0";

// A layer of kind `type` with the given further keys.
std::string layer(int type, std::string_view more = "") {
    // The separating comma is written only when further keys follow, as a trailing comma would not
    // be valid JSON.
    return "{'ind': 1, 'ty': " + std::to_string(type) + ", " + std::string(kTimes) + (more.empty() ? "" : ", ") +
           std::string(more) + "}";
}

// The expected number is the source line at which the dictionary decoder of LayerModel throws, so
// moving code in that decoder means updating the numbers in these tables.
Failure dictionaryFailure(unsigned line) { return Failure::dictionary("LayerModel", line); }

// In a row with two outcomes the keyed one comes first. Enum rows probe both sides of the valid
// range: "tt" 3 still names a case, the unknown matte, while 4 names none, so the keyed decoder
// reports corrupted data and the dictionary decoder leaves the matte unset. "bm" 14 and 16 work
// the same way, with normal as the fallback.
TEST(LayerModel, BaseKeysByBothDecoders) {
    testing::run<L>({
        same<L>("no nm", layer(3), Check([](const L& l) { EXPECT_EQ(l.name, "Layer"); })),
        {"nm a number", layer(3, "'nm': 5"), Failure::keyed(Kind::typeMismatch),
         Check([](const L& l) { EXPECT_EQ(l.name, "Layer"); })},
        {"ind 3.0", "{'ind': 3.0, 'ty': 3, 'ip': 0, 'op': 10, 'st': 0}", Check([](const L& l) { EXPECT_EQ(l.index, 3); }),
         Check([](const L& l) { EXPECT_EQ(l.index, 3); })},
        same<L>("ty 3", layer(3), Check([](const L& l) { EXPECT_EQ(l.type, LayerType::null); })),
        same<L>("ty 6", layer(6), Check([](const L& l) { EXPECT_EQ(l.type, LayerType::unknown); })),
        {"no ty", "{'ind': 1, 'ip': 0, 'op': 10, 'st': 0}", Failure::keyed(Kind::keyNotFound), dictionaryFailure(110)},
        {"ty text", "{'ind': 1, 'ty': '4', 'ip': 0, 'op': 10, 'st': 0}", Failure::keyed(Kind::typeMismatch),
         dictionaryFailure(110)},
        {"ddd 2", layer(3, "'ddd': 2"), Failure::keyed(Kind::dataCorrupted),
         Check([](const L& l) { EXPECT_EQ(l.coordinateSpace, CoordinateSpace::type2d); })},
        same<L>("ddd 1", layer(3, "'ddd': 1"),
                Check([](const L& l) { EXPECT_EQ(l.coordinateSpace, CoordinateSpace::type3d); })),
        {"no ip", "{'ind': 1, 'ty': 3, 'op': 10, 'st': 0}", Failure::keyed(Kind::keyNotFound), dictionaryFailure(119)},
        {"op text", "{'ind': 1, 'ty': 3, 'ip': 0, 'op': '10', 'st': 0}", Failure::keyed(Kind::typeMismatch),
         dictionaryFailure(120)},
        {"no st", "{'ind': 1, 'ty': 3, 'ip': 0, 'op': 10}", Failure::keyed(Kind::keyNotFound), dictionaryFailure(121)},
        {"ks a list", layer(3, "'ks': []"), Failure::keyed(Kind::typeMismatch), dictionaryFailure(124)},
        {"bm 16", layer(3, "'bm': 16"), Failure::keyed(Kind::dataCorrupted),
         Check([](const L& l) { EXPECT_EQ(l.blendMode, BlendMode::normal); })},
        same<L>("bm 14", layer(3, "'bm': 14"), Check([](const L& l) { EXPECT_EQ(l.blendMode, BlendMode::color); })),
        {"tt 4", layer(3, "'tt': 4"), Failure::keyed(Kind::dataCorrupted), Check([](const L& l) { EXPECT_FALSE(l.matte); })},
        same<L>("tt 3", layer(3, "'tt': 3"), Check([](const L& l) { EXPECT_EQ(l.matte, MatteType::unknown); })),
        same<L>("defaults", layer(3), Check([](const L& l) {
                    EXPECT_EQ(l.timeStretch, 1);
                    EXPECT_FALSE(l.hidden);
                    EXPECT_FALSE(l.parent);
                    EXPECT_FALSE(l.masks);
                    EXPECT_TRUE(l.styles.empty());
                    EXPECT_TRUE(l.effects.empty());
                    // Transforms are compared through their encoded text, which covers their
                    // encoded properties at once.
                    EXPECT_EQ(testing::encoded(*l.transform), testing::encoded(*Transform::defaultTransform()));
                })),
        same<L>("sy and ef objects", layer(3, "'sy': {}, 'ef': {}"), Check([](const L& l) {
                    // An empty object where a list belongs counts as no styles and no effects in
                    // both decoders. A list holding a number, in the next case, is stricter: the
                    // keyed decoder throws.
                    EXPECT_TRUE(l.styles.empty());
                    EXPECT_TRUE(l.effects.empty());
                })),
        {"sy with a number", layer(3, "'sy': [1]"), Failure::keyed(Kind::typeMismatch),
         Check([](const L& l) { EXPECT_TRUE(l.styles.empty()); })},
        {"parent, sr, hd of the wrong type", layer(3, "'parent': 'one', 'sr': 'fast', 'hd': 'no'"),
         Failure::keyed(Kind::typeMismatch), Check([](const L& l) {
             // Three wrong values share one document. The dictionary decoder must fall back for
             // each of them independently, whereas for the keyed decoder one wrong value is enough
             // to throw.
             EXPECT_FALSE(l.parent);
             EXPECT_EQ(l.timeStretch, 1);
             EXPECT_FALSE(l.hidden);
         })},
        {"masks not a list", layer(3, "'masksProperties': {}"), Failure::keyed(Kind::typeMismatch),
         Check([](const L& l) { EXPECT_FALSE(l.masks); })},
    });
}

// A wrong type is not treated like a missing index: both decoders throw here and no index is
// generated.
TEST(LayerModel, IndexOfTheWrongTypeFails) {
    EXPECT_EQ(testing::failureOf<L>(testing::Via::dictionary, "{'ind': 'one', 'ty': 3, 'ip': 0, 'op': 10, 'st': 0}"),
              dictionaryFailure(109));
    EXPECT_EQ(testing::failureOf<L>(testing::Via::keyed, "{'ind': 'one', 'ty': 3, 'ip': 0, 'op': 10, 'st': 0}"),
              Failure::keyed(Kind::typeMismatch));
}

// The counter shows that each decode without "ind" draws exactly one index. The keyed pass takes
// -2 and -1, the dictionary pass 0 and 1, which leaves the counter at 2; an extra draw anywhere
// would break the last check.
TEST(LayerModel, MissingIndexIsDrawnFromTheGenerator) {
    std::int64_t next = -2;
    // The lambda refers to the counter, so the counter is declared first and outlives the
    // generator.
    const ScopedLayerIndexGenerator generator([&] { return next++; });
    for (const auto via : {testing::Via::keyed, testing::Via::dictionary}) {
        const auto first = testing::decode<L>(via, "{'ty': 3, 'ip': 0, 'op': 10, 'st': 0}");
        const auto second = testing::decode<L>(via, "{'ty': 3, 'ip': 0, 'op': 10, 'st': 0}");
        EXPECT_EQ(second->index, first->index + 1);
    }
    EXPECT_EQ(next, 2);
}

TEST(LayerModel, MissingIndexIsRandomWithoutAGenerator) {
    // Two draws of 64 random bits are equal once in 2^64 runs.
    const auto first = testing::decode<L>(testing::Via::dictionary, "{'ty': 3, 'ip': 0, 'op': 10, 'st': 0}");
    const auto second = testing::decode<L>(testing::Via::dictionary, "{'ty': 3, 'ip': 0, 'op': 10, 'st': 0}");
    EXPECT_NE(first->index, second->index);
}

// A transform that does not decode: the keyed decoder falls back inside the transform, the
// dictionary decoder replaces the whole transform.
TEST(LayerModel, BrokenTransform) {
    // The position is broken but the opacity is valid, so an opacity of 50 that survives shows
    // that the keyed fallback replaced only the broken part.
    const std::string json = layer(3, "'ks': {'p': {'k': 'far'}, 'o': {'k': 50}}");
    const auto keyed = testing::decode<L>(testing::Via::keyed, json);
    EXPECT_EQ(testing::constantValue(keyed->transform->opacity).value, 50);
    const auto dictionary = testing::decode<L>(testing::Via::dictionary, json);
    EXPECT_EQ(testing::encoded(*dictionary->transform), testing::encoded(*Transform::defaultTransform()));
}

// A layer of the class that its "ty" selects, as the list decoders build it.
struct AnyLayer {
    std::shared_ptr<const LayerModel> layer;

    // Reads "ty" first, taking unknown when it is missing or unreadable, then hands the same
    // decoder to the class registered for that type. Together with the constructor below, this
    // gives the type the two constructors that the shared decode helper calls, so subclasses can
    // go through the same tables as plain layers.
    explicit AnyLayer(const Decoder& decoder) {
        const KeyedDecodingContainer container = decoder.container();
        const LayerType type = container.tryDecode<LayerType>("ty").value_or(LayerType::unknown);
        layer = ClassFamily<LayerType>::memberClass(type)(decoder);
    }
    explicit AnyLayer(JSONObject dictionary) : layer(LayerModel::fromDictionary(dictionary)) {}
};

// Each document is complete for the base layer and lacks a key of its subclass, so the dictionary
// failure names the subclass and not LayerModel. Text and precomposition layers have two rows
// each, because supplying the first missing key moves the failure on to a later one.
TEST(LayerModel, SubclassKeys) {
    testing::run<AnyLayer>({
        {"solid without sh", layer(1, "'sc': '#ffffff', 'sw': 10"), Failure::keyed(Kind::keyNotFound),
         Failure::dictionary("SolidLayerModel", 26)},
        {"image without refId", layer(2), Failure::keyed(Kind::keyNotFound), Failure::dictionary("ImageLayerModel", 22)},
        {"shape without shapes", layer(4), Failure::keyed(Kind::keyNotFound), Failure::dictionary("ShapeLayerModel", 22)},
        {"text without animators", layer(5, "'t': {'d': {'k': []}}"), Failure::keyed(Kind::keyNotFound),
         Failure::dictionary("TextLayerModel", 27)},
        {"text without t", layer(5), Failure::keyed(Kind::keyNotFound), Failure::dictionary("TextLayerModel", 24)},
        {"precomposition without refId", layer(0, "'w': 1, 'h': 1"), Failure::keyed(Kind::keyNotFound),
         Failure::dictionary("PreCompLayerModel", 25)},
        {"precomposition without h", layer(0, "'refId': 'c', 'w': 1"), Failure::keyed(Kind::keyNotFound),
         Failure::dictionary("PreCompLayerModel", 32)},
    });
}

// The list decoders pick the class by "ty"; the dictionary one leaves out kinds it does not know.
TEST(LayerModel, ListsByBothDecoders) {
    // Types 7 and -1 select no known class. The keyed list keeps them as null layers and has four
    // entries; the dictionary list drops them and has two, so the solid moves from position 2 to 0
    // and the image from 3 to 1.
    const std::string json = "{'layers': [" + layer(7) + ", " + layer(-1) + ", " +
                             layer(1, "'sc': '#000000', 'sw': 4, 'sh': 2") + ", " + layer(2, "'refId': 'i'") + "]}";
    const JSONDocument document = JSONDocument::parse(testing::json(json));
    const Decoder decoder(document.root());
    const LayerModelList keyed = decodeFamily<LayerType>(decoder.container(), "layers");
    ASSERT_EQ(keyed.size(), 4u);
    EXPECT_EQ(keyed[0]->type, LayerType::null);
    EXPECT_EQ(keyed[1]->type, LayerType::null);
    EXPECT_NE(dynamic_cast<const SolidLayerModel*>(keyed[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<const ImageLayerModel*>(keyed[3].get()), nullptr);
    const auto list = convertUntyped<JSONObjectArray>(document.root()["layers"]);
    const LayerModelList dictionary = LayerModel::listFromDictionaries(*list);
    ASSERT_EQ(dictionary.size(), 2u);
    // Casting to a reference throws on a wrong class, so these checks cover the type of the layer
    // as well as its value.
    EXPECT_EQ(dynamic_cast<const SolidLayerModel&>(*dictionary[0]).height, 2);
    EXPECT_EQ(dynamic_cast<const ImageLayerModel&>(*dictionary[1]).referenceID, "i");
}

// Writes a model without time remapping, then reads that text back by both decoders: an explicit
// null must count as absent, or the encoder's own output would not decode to the same model.
TEST(PreCompLayerModel, MissingTimeRemappingIsWrittenAsNull) {
    const auto model = testing::decode<PreCompLayerModel>(testing::Via::keyed, layer(0, "'refId': 'c', 'w': 1, 'h': 1"));
    const std::string encoded = testing::encoded(*model);
    EXPECT_NE(encoded.find("\"tm\":null"), std::string::npos);
    for (const auto via : {testing::Via::keyed, testing::Via::dictionary}) {
        EXPECT_FALSE(testing::decode<PreCompLayerModel>(via, encoded)->timeRemapping);
    }
}

TEST(BlendMode, CompositingFilterNames) {
    EXPECT_FALSE(compositingFilterName(BlendMode::normal));
    EXPECT_EQ(compositingFilterName(BlendMode::color), "colorBlendMode");
    EXPECT_EQ(compositingFilterName(BlendMode::darken), "darkenBlendMode");
    // Walks the whole case table, so a blend mode added without a filter name fails here: the
    // missing name becomes an empty string, which lacks the suffix. Normal is skipped because it
    // has no filter.
    for (const auto& [mode, rawValue] : RawCases<BlendMode>::cases) {
        if (mode == BlendMode::normal) continue;
        EXPECT_TRUE(compositingFilterName(mode).value_or("").ends_with("BlendMode")) << rawValue;
    }
}

} // namespace
} // namespace tavelo
