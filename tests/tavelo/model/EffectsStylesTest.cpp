/*
 * Decodes layer effects, effect values and layer styles from short JSON texts through two
 * decoders, keyed and dictionary, and pins down where they agree and where they differ. A table
 * row holds a label, a JSON text, the keyed outcome and then the dictionary outcome, each either a
 * check on the decoded object or the failure expected; rows built with same() state one outcome
 * for both. The list tests check which class is chosen for an element from its 'ty' number.
 */
#include "tavelo/decoding/DecodeFamily.hpp"
#include "tavelo/model/EffectValue.hpp"
#include "tavelo/model/LayerEffect.hpp"
#include "tavelo/model/LayerStyle.hpp"

#include "ModelTestSupport.hpp"

#include <typeindex>

namespace tavelo {
namespace {

using testing::Check;
using testing::constantValue;
using testing::Failure;
using testing::same;
using testing::Via;
using Kind = DecodingError::Kind;

// Failures of the keyed decoder are matched by their kind, those of the dictionary decoder by a
// name and a number.
const Failure keyNotFound = Failure::keyed(Kind::keyNotFound);
const Failure typeMismatch = Failure::keyed(Kind::typeMismatch);

// Gives the class of the object itself, not the declared T, because typeid looks at the dynamic
// type of a polymorphic object. The pointer must not be null.
template <typename T>
std::type_index classOf(const std::shared_ptr<const T>& value) {
    return typeid(*value);
}

std::vector<std::type_index> classesOf(const EffectValueList& values) {
    std::vector<std::type_index> classes;
    for (const auto& value : values) classes.push_back(classOf(value));
    return classes;
}

Check<LayerEffect> named(std::string expected) {
    return [expected](const LayerEffect& effect) { EXPECT_EQ(effect.name, expected); };
}

// Compares whole lists, so the count, the order and the class of the values all have to match.
Check<LayerEffect> valueClasses(std::vector<std::type_index> expected) {
    return [expected](const LayerEffect& effect) { EXPECT_EQ(classesOf(effect.effects), expected); };
}

const std::type_index kSlider = typeid(Vector1DEffectValue);
const std::type_index kColor = typeid(ColorEffectValue);
const std::type_index kPlain = typeid(EffectValue);

// A name that isn't text or a list item that is no object stops the keyed decoder; the dictionary
// decoder uses its default name or leaves the item out. A missing or non-numeric effect type stops
// both. For a value of type 5 the keyed decoder keeps a plain value and the dictionary decoder
// skips it, so the same list yields two values in one and only the slider in the other.
TEST(LayerEffect, KeysInBothDecoders) {
    testing::run<LayerEffect>({
        // The default names differ between the decoders.
        {"no name", "{'ty':25}", named("Effect"), named("Layer")},
        {"name not text", "{'ty':25,'nm':3}", typeMismatch, named("Layer")},
        same<LayerEffect>("other type", "{'ty':7,'nm':'glow','ef':[{'ty':0,'nm':'a','v':{'k':1}}]}",
                          Check<LayerEffect>([](const LayerEffect& effect) {
                              // An unfamiliar effect type is no error: 7 reads as unknown, and the
                              // name and values are still decoded.
                              EXPECT_EQ(effect.type, LayerEffectType::unknown);
                              EXPECT_EQ(effect.name, "glow");
                              EXPECT_EQ(classesOf(effect.effects), std::vector<std::type_index>{kSlider});
                          })),
        same<LayerEffect>("no values", "{'ty':25,'nm':'s'}",
                          Check<LayerEffect>([](const LayerEffect& effect) { EXPECT_TRUE(effect.effects.empty()); })),
        same<LayerEffect>("values of each kind",
                          "{'ty':25,'ef':[{'ty':0,'nm':'Opacity','v':{'k':50}},{'ty':2,'nm':'Shadow Color','v':{'k':[0,0,0]}},"
                          "{'ty':9999,'nm':'x'}]}",
                          valueClasses({kSlider, kColor, kPlain})),
        {"value of an unlisted integer type", "{'ty':25,'ef':[{'ty':5,'nm':'a'},{'ty':0,'nm':'b','v':{'k':1}}]}",
         valueClasses({kPlain, kSlider}), valueClasses({kSlider})},
        {"values not a list", "{'ty':25,'ef':5}", valueClasses({}), valueClasses({})},
        {"values not objects", "{'ty':25,'ef':[5]}", typeMismatch, valueClasses({})},
        {"no type", "{'nm':'x'}", keyNotFound, Failure::dictionary("LayerEffect", 48)},
        {"type text", "{'ty':'25'}", typeMismatch, Failure::dictionary("LayerEffect", 48)},
    });
}

// Values are decoded inside an effect, so a row that expects a failure also shows that one bad
// value loses the whole effect. A missing or broken 'v' is tolerated by the keyed decoder and
// refused by the dictionary one; for a missing 'nm' or 'ty' it is the reverse.
TEST(EffectValue, KeysInBothDecoders) {
    testing::run<LayerEffect>({
        {"slider without v", "{'ty':25,'ef':[{'ty':0,'nm':'a'}]}", Check<LayerEffect>([](const LayerEffect& effect) {
             // ASSERT leaves the check when the size is wrong, so the index below stays in range.
             // The cast to a reference throws for a wrong class, which makes it a class check too.
             ASSERT_EQ(effect.effects.size(), 1u);
             EXPECT_EQ(dynamic_cast<const Vector1DEffectValue&>(*effect.effects[0]).value, nullptr);
         }),
         Failure::dictionary("Vector1DEffectValue", 17)},
        {"colour with a broken v", "{'ty':25,'ef':[{'ty':2,'nm':'a','v':{'k':'red'}}]}", valueClasses({kColor}),
         Failure::dictionary("KeyframeGroup", 166)},
        {"colour v not an object", "{'ty':25,'ef':[{'ty':2,'nm':'a','v':[1,0,0]}]}", valueClasses({kColor}),
         Failure::dictionary("ColorEffectValue", 17)},
        {"no name", "{'ty':25,'ef':[{'ty':9999}]}", keyNotFound, Check<LayerEffect>([](const LayerEffect& effect) {
             ASSERT_EQ(effect.effects.size(), 1u);
             EXPECT_EQ(effect.effects[0]->name, "Effect");
         })},
        {"no type", "{'ty':25,'ef':[{'nm':'a'}]}", keyNotFound, Check<LayerEffect>([](const LayerEffect& effect) {
             ASSERT_EQ(effect.effects.size(), 1u);
             EXPECT_EQ(effect.effects[0]->type, EffectValueType::unknown);
             EXPECT_EQ(classOf(effect.effects[0]), kPlain);
         })},
        same<LayerEffect>("angle", "{'ty':25,'ef':[{'ty':1,'nm':'Direction','v':{'k':135}}]}",
                          Check<LayerEffect>([](const LayerEffect& effect) {
                              const auto& angle = dynamic_cast<const Vector1DEffectValue&>(*effect.effects.at(0));
                              EXPECT_EQ(angle.type, EffectValueType::angle);
                              EXPECT_EQ(angle.name, "Direction");
                              EXPECT_EQ(constantValue(angle.value), TaveloVector1D(135));
                          })),
    });
}

// The whole text is compared, so key order counts. The effect had no name and is written with the
// keyed default, and the colour without 'v' gets an explicit null instead of losing the key.
TEST(EffectValue, EncodesAnAbsentValueAsNull) {
    const auto effect = testing::decode<LayerEffect>(Via::keyed, "{'ty':25,'ef':[{'ty':2,'nm':'c'}]}");
    EXPECT_EQ(testing::encoded(*effect), R"({"nm":"Effect","ty":25,"ef":[{"ty":2,"nm":"c","v":null}]})");
}

// A layer's "ef" and "sy" lists, read the way a layer reads them.
template <typename Family, typename List>
List decodeList(Via via, std::string_view items, List (*fromDictionaries)(const JSONObjectArray&)) {
    // The items are wrapped under a key because the keyed path looks up a family by key in a
    // container, while the dictionary path takes the bare array.
    const JSONDocument document = JSONDocument::parse(testing::json("{'list':" + std::string(items) + "}"));
    if (via == Via::keyed) return decodeFamilyIfPresent<Family>(Decoder(document.root()).container(), "list").value();
    // Both results are dereferenced without a test, so items must be a JSON array of objects.
    return fromDictionaries(*JSONObjectArray::from(*document.root()["list"].arrayValue()));
}

// Type 25 gives DropShadowEffect, while 7 and 9999 stay LayerEffect and keep their places in the
// list.
TEST(LayerEffectList, ChoosesDropShadowsByType) {
    for (const Via via : {Via::keyed, Via::dictionary}) {
        const auto effects = decodeList<LayerEffectType>(via, "[{'ty':25},{'ty':7},{'ty':9999}]", LayerEffect::listFromDictionaries);
        ASSERT_EQ(effects.size(), 3u);
        EXPECT_EQ(classOf(effects[0]), std::type_index(typeid(DropShadowEffect)));
        EXPECT_EQ(classOf(effects[1]), std::type_index(typeid(LayerEffect)));
        EXPECT_EQ(classOf(effects[2]), std::type_index(typeid(LayerEffect)));
    }
    // One element without a type fails the whole list in both decoders, even though the element
    // before it is valid.
    EXPECT_EQ(testing::failureOf([] {
                  decodeList<LayerEffectType>(Via::dictionary, "[{'ty':25},{'nm':'x'}]", LayerEffect::listFromDictionaries);
              }),
              Failure::dictionary("LayerEffect", 48));
    EXPECT_EQ(testing::failureOf([] {
                  decodeList<LayerEffectType>(Via::keyed, "[{'ty':25},{'nm':'x'}]", LayerEffect::listFromDictionaries);
              }),
              keyNotFound);
}

const std::string kShadow = "'o':{'k':75},'c':{'k':[0,0,0]},'a':{'k':135},'s':{'k':5},'d':{'k':4}";

// The default names differ by decoder here too, Style and Layer. The bare number in 'o' does no
// harm in the second row, as a style of another type doesn't decode it as an opacity. A type of
// 1.5 is a number but no integer, hence dataCorrupted and not typeMismatch.
TEST(LayerStyle, KeysInBothDecoders) {
    testing::run<LayerStyle>({
        {"no name", "{'ty':2}", Check<LayerStyle>([](const LayerStyle& style) { EXPECT_EQ(style.name, "Style"); }),
         Check<LayerStyle>([](const LayerStyle& style) { EXPECT_EQ(style.name, "Layer"); })},
        same<LayerStyle>("other type", "{'ty':2,'nm':'stroke','o':5}", Check<LayerStyle>([](const LayerStyle& style) {
                             EXPECT_EQ(style.type, LayerStyleType::unknown);
                             EXPECT_EQ(style.name, "stroke");
                         })),
        {"name not text", "{'ty':2,'nm':[]}", typeMismatch,
         Check<LayerStyle>([](const LayerStyle& style) { EXPECT_EQ(style.name, "Layer"); })},
        {"no type", "{'nm':'x'}", keyNotFound, Failure::dictionary("LayerStyle", 46)},
        {"type 1.5", "{'ty':1.5}", Failure::keyed(Kind::dataCorrupted), Failure::dictionary("LayerStyle", 46)},
    });
}

// Each failing row leaves out one of the five keys, and both decoders refuse, since none has a
// default. The dictionary number tells which key was missing, from 21 for the opacity to 29 for
// the distance.
TEST(DropShadowStyle, KeysInBothDecoders) {
    // The order matters: without() takes an index into this array, and the rows below rely on it.
    // without(0) leaves out the opacity and starts with the colour after 'ty'.
    const std::string keys[] = {"'o':{'k':75}", "'c':{'k':[0,0,0]}", "'a':{'k':135}", "'s':{'k':5}", "'d':{'k':4}"};
    auto without = [&](std::size_t left) {
        std::string text = "{'ty':1";
        for (std::size_t i = 0; i < 5; ++i) {
            if (i != left) text += "," + keys[i];
        }
        return text + "}";
    };
    testing::run<DropShadowStyle>({
        same<DropShadowStyle>("complete", "{'ty':1," + kShadow + "}", Check<DropShadowStyle>([](const DropShadowStyle& style) {
                                  EXPECT_EQ(style.type, LayerStyleType::dropShadow);
                                  EXPECT_EQ(constantValue(style.opacity), TaveloVector1D(75));
                                  EXPECT_EQ(constantValue(style.angle), TaveloVector1D(135));
                                  EXPECT_EQ(constantValue(style.size), TaveloVector1D(5));
                                  EXPECT_EQ(constantValue(style.distance), TaveloVector1D(4));
                              })),
        {"no opacity", without(0), keyNotFound, Failure::dictionary("DropShadowStyle", 21)},
        {"no colour", without(1), keyNotFound, Failure::dictionary("DropShadowStyle", 23)},
        {"no angle", without(2), keyNotFound, Failure::dictionary("DropShadowStyle", 25)},
        {"no size", without(3), keyNotFound, Failure::dictionary("DropShadowStyle", 27)},
        {"no distance", without(4), keyNotFound, Failure::dictionary("DropShadowStyle", 29)},
    });
}

TEST(LayerStyleList, ChoosesDropShadowsByType) {
    for (const Via via : {Via::keyed, Via::dictionary}) {
        const auto styles =
            decodeList<LayerStyleType>(via, "[{'ty':1," + kShadow + "},{'ty':2}]", LayerStyle::listFromDictionaries);
        ASSERT_EQ(styles.size(), 2u);
        EXPECT_EQ(classOf(styles[0]), std::type_index(typeid(DropShadowStyle)));
        EXPECT_EQ(classOf(styles[1]), std::type_index(typeid(LayerStyle)));
    }
    // A bare type 1 fails as a DropShadowStyle at its opacity, which shows that the class was
    // already chosen from the type when its own keys were read.
    EXPECT_EQ(testing::failureOf([] {
                  decodeList<LayerStyleType>(Via::dictionary, "[{'ty':1}]", LayerStyle::listFromDictionaries);
              }),
              Failure::dictionary("DropShadowStyle", 21));
}

} // namespace
} // namespace tavelo
