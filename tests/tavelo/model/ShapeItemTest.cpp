/*
 * Checks how a list of shape items picks a class for each element from its 'ty' code, in both
 * decoders. Lists go through decodeList, which hides the two entry points behind one call, and
 * classOf says which class each type must produce. The tests then cover base keys and their
 * defaults, unrecognised codes, failures inside a list and deeply nested groups. The main
 * difference to keep in mind is that the keyed decoder keeps an unrecognised element as a plain
 * item, while the dictionary decoder leaves it out.
 */
#include "tavelo/model/ShapeItem.hpp"

#include "ModelTestSupport.hpp"
#include "ShapeSamples.hpp"
#include "tavelo/decoding/DecodeFamily.hpp"
#include "tavelo/model/Ellipse.hpp"
#include "tavelo/model/Fill.hpp"
#include "tavelo/model/GradientFill.hpp"
#include "tavelo/model/GradientStroke.hpp"
#include "tavelo/model/Group.hpp"
#include "tavelo/model/Merge.hpp"
#include "tavelo/model/Rectangle.hpp"
#include "tavelo/model/Repeater.hpp"
#include "tavelo/model/RoundedCorners.hpp"
#include "tavelo/model/Shape.hpp"
#include "tavelo/model/ShapeTransform.hpp"
#include "tavelo/model/Star.hpp"
#include "tavelo/model/Stroke.hpp"
#include "tavelo/model/Trim.hpp"

#include <typeindex>
#include <vector>

namespace tavelo {
namespace {

using testing::decode;
using testing::Failure;
using testing::failureOf;
using testing::Via;
using Kind = DecodingError::Kind;

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// here when a type is added. The unknown type breaks out to the base class.
std::type_index classOf(ShapeType type) {
    switch (type) {
    case ShapeType::ellipse: return typeid(Ellipse);
    case ShapeType::fill: return typeid(Fill);
    case ShapeType::gradientFill: return typeid(GradientFill);
    case ShapeType::group: return typeid(Group);
    case ShapeType::gradientStroke: return typeid(GradientStroke);
    case ShapeType::merge: return typeid(Merge);
    case ShapeType::rectangle: return typeid(Rectangle);
    case ShapeType::repeater: return typeid(Repeater);
    case ShapeType::round: return typeid(RoundedCorners);
    case ShapeType::shape: return typeid(Shape);
    case ShapeType::star: return typeid(Star);
    case ShapeType::stroke: return typeid(Stroke);
    case ShapeType::trim: return typeid(Trim);
    case ShapeType::transform: return typeid(ShapeTransform);
    case ShapeType::unknown: break;
    }
    return typeid(ShapeItem);
}

// A list of items, read the way a shape layer reads its "shapes".
ShapeItemList decodeList(Via via, std::string_view items) {
    // Wraps the list in an object, because the keyed path looks the items up under a key of a
    // container.
    const JSONDocument document = JSONDocument::parse(testing::json("{'shapes':" + std::string(items) + "}"));
    const JSONValue root = document.root();
    if (via == Via::keyed) return decodeFamily<ShapeType>(Decoder(root).container(), "shapes");
    // Both conversions are dereferenced unchecked, so this path expects an array made up of
    // objects.
    const auto dictionaries = root["shapes"].arrayValue();
    return ShapeItem::listFromDictionaries(*JSONObjectArray::from(*dictionaries));
}

// Besides collecting the types, checks that each element's dynamic class fits its type. The typeid
// of the dereferenced pointer gives the derived class, since the items are polymorphic.
std::vector<ShapeType> typesOf(const ShapeItemList& items) {
    std::vector<ShapeType> types;
    for (const auto& item : items) {
        EXPECT_EQ(std::type_index(typeid(*item)), classOf(item->type));
        types.push_back(item->type);
    }
    return types;
}

std::string listOf(std::initializer_list<std::string_view> items) {
    std::string text = "[";
    for (const auto item : items) {
        // A size above 1 means that something follows the opening bracket, so the comma goes
        // before the second and later items only. Two items a and b give [a,b], and none give [].
        if (text.size() > 1) text += ',';
        text += item;
    }
    text += ']';
    return text;
}

// The parameter is the decoder, so each TEST_P on this fixture runs once for either one.
class ShapeItemBothDecoders : public ::testing::TestWithParam<Via> {};

TEST_P(ShapeItemBothDecoders, EveryCodeBuildsItsClass) {
    for (const auto& sample : testing::kShapeSamples) {
        SCOPED_TRACE(raw(sample.type));
        const auto items = decodeList(GetParam(), listOf({sample.json}));
        // A dropped element would leave the list empty, and this stops the test before items[0] is
        // read.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->type, sample.type);
        EXPECT_EQ(std::type_index(typeid(*items[0])), classOf(sample.type));
    }
}

// The ellipse gives neither name nor hidden flag and gets the defaults; the second item gives both
// and must keep them.
TEST_P(ShapeItemBothDecoders, BaseDefaults) {
    const auto items = decodeList(GetParam(), "[{'ty':'el','p':{'k':[0,0]},'s':{'k':[1,1]}},{'ty':'unknown','nm':'x','hd':true}]");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->name, "Layer");
    EXPECT_FALSE(items[0]->hidden);
    EXPECT_EQ(items[1]->name, "x");
    EXPECT_TRUE(items[1]->hidden);
}

// The instances are named by printing the decoder, so its printed form must be a valid test name:
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, ShapeItemBothDecoders, testing::bothDecoders, ::testing::PrintToStringParamName());

// The views do not own their text, so whatever a case points to must outlive the loop over the
// cases. Each expectation is either the list of types or a failure.
struct ListCase {
    std::string_view name;
    std::string_view items;
    std::variant<std::vector<ShapeType>, Failure> keyed;
    std::variant<std::vector<ShapeType>, Failure> dictionary;
};

constexpr std::string_view kOval = "{'ty':'el','p':{'k':[0,0]},'s':{'k':[1,1]}}";


// The code "unknown" is a recognised one and survives in both decoders, unlike 'zz' or the
// upper-case 'EL'. A missing or numeric 'ty' is a failure, not an unrecognised code.
TEST(ShapeItemList, KindCodesInBothDecoders) {
    using T = ShapeType;
    // These strings are named locals because the cases hold views into them; a temporary from
    // listOf would be gone before the loop runs.
    const std::string unrecognisedBetweenOvals = listOf({kOval, "{'ty':'zz'}", kOval});
    const std::string upperCase = listOf({"{'ty':'EL','p':{'k':[0,0]},'s':{'k':[1,1]}}"});
    // The second ellipse lacks its position. The valid one before it does not save the list: the
    // whole decode fails.
    const std::string failingEllipse = listOf({kOval, "{'ty':'el','s':{'k':[1,1]}}"});
    const ListCase cases[] = {
        {"empty", "[]", std::vector<T>{}, std::vector<T>{}},
        {"unrecognised code", unrecognisedBetweenOvals, std::vector<T>{T::ellipse, T::unknown, T::ellipse},
         std::vector<T>{T::ellipse, T::ellipse}},
        {"codes are case sensitive", upperCase, std::vector<T>{T::unknown}, std::vector<T>{}},
        {"the code unknown", "[{'ty':'unknown'}]", std::vector<T>{T::unknown}, std::vector<T>{T::unknown}},
        {"no ty", "[{'nm':'x'}]", Failure::keyed(Kind::keyNotFound), Failure::dictionary("ShapeItem", 90)},
        {"numeric ty", "[{'ty':4}]", Failure::keyed(Kind::typeMismatch), Failure::dictionary("ShapeItem", 90)},
        {"failing element", failingEllipse, Failure::keyed(Kind::keyNotFound), Failure::dictionary("Ellipse", 39)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Via via : {Via::keyed, Via::dictionary}) {
            SCOPED_TRACE(::testing::PrintToString(via));
            const auto& expected = via == Via::keyed ? c.keyed : c.dictionary;
            if (const auto* failure = std::get_if<Failure>(&expected)) {
                EXPECT_EQ(failureOf([&] { decodeList(via, c.items); }), *failure);
            } else {
                EXPECT_EQ(typesOf(decodeList(via, c.items)), std::get<std::vector<T>>(expected));
            }
        }
    }
}

TEST(ShapeItemList, ElementThatIsNoObjectFailsTheKeyedList) {
    EXPECT_EQ(failureOf([] { decodeList(Via::keyed, "[5]"); }), Failure::keyed(Kind::typeMismatch));
}

// The dictionary decoder ignores a name or hidden flag of the wrong type and uses the default,
// while the keyed decoder fails.
TEST(ShapeItem, NameOfAnotherTypeFailsOnlyTheKeyedDecoder) {
    constexpr std::string_view item = "{'ty':'unknown','nm':7,'hd':'yes'}";
    EXPECT_EQ(failureOf<ShapeItem>(Via::keyed, item), Failure::keyed(Kind::typeMismatch));
    const auto plain = decode<ShapeItem>(Via::dictionary, item);
    EXPECT_EQ(plain->name, "Layer");
    EXPECT_FALSE(plain->hidden);
}

// Three outcomes are kept apart: 'zz' gives null, "unknown" gives an item, and an object without
// 'ty' throws. Null therefore means an unrecognised code and does not hide a broken element.
TEST(ShapeItem, FactoryLeavesOutUnrecognisedCodesOnly) {
    const JSONDocument document = JSONDocument::parse(testing::json("[{'ty':'zz'},{'ty':'unknown'},{}]"));
    const auto objects = *JSONObjectArray::from(*document.root().arrayValue());
    auto it = objects.begin();
    EXPECT_EQ(ShapeItem::fromDictionary(*it++), nullptr);
    EXPECT_EQ(ShapeItem::fromDictionary(*it++)->type, ShapeType::unknown);
    EXPECT_EQ(failureOf([&] { ShapeItem::fromDictionary(*it); }), Failure::dictionary("ShapeItem", 90));
}

// Name and hidden flag were not in the input, yet both are written with their defaults.
TEST(ShapeItem, EncodesBaseKeysAlways) {
    const auto plain = decode<ShapeItem>(Via::dictionary, "{'ty':'unknown'}");
    EXPECT_EQ(testing::encoded(*plain), R"({"nm":"Layer","ty":"unknown","hd":false})");
}

// Groups nest as deep as the document; the JSON reader's depth limit bounds the recursion.
std::string nestedGroups(std::size_t depth) {
    // Writes all the openings and then all the closings. Depth 2 gives
    // {"ty":"gr","it":[{"ty":"gr","it":[]}]}, with the innermost list empty. The quotes are
    // already double, so the text is parsed directly.
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += R"({"ty":"gr","it":[)";
    for (std::size_t i = 0; i < depth; ++i) text += "]}";
    return text;
}

TEST(ShapeItemNesting, GroupsUpToTheReaderDepthLimitDecode) {
    // Each group is two levels: its object and its item list.
    const std::size_t deepest = kMaxJSONDepth / 2;
    const JSONDocument document = JSONDocument::parse(nestedGroups(deepest));
    for (const Via via : {Via::keyed, Via::dictionary}) {
        std::shared_ptr<const ShapeItem> item = via == Via::keyed
                                                    ? std::make_shared<const Group>(Decoder(document.root()))
                                                    : std::make_shared<const Group>(*document.root().objectValue());
        // Counts the outermost group as 1 and adds one per step inwards. With three nested groups
        // the loop moves twice and stops at the empty list with a depth of 3.
        std::size_t depth = 1;
        while (const auto* group = dynamic_cast<const Group*>(item.get())) {
            if (group->items.empty()) break;
            // Sharing the child before letting go of the parent keeps the child alive, but group
            // may dangle after this line and must not be used until the loop sets it again.
            item = group->items.front();
            ++depth;
        }
        EXPECT_EQ(depth, deepest) << via;
    }
}

TEST(ShapeItemNesting, DeeperDocumentsAreRefusedBeforeDecoding) {
    try {
        // One group more than the limit allows. Halving rounds down, yet the levels still exceed
        // the limit when it is odd: a limit of 9 would give 5 groups and 10 levels.
        JSONDocument::parse(nestedGroups(kMaxJSONDepth / 2 + 1));
        FAIL() << "a document past the depth limit was read";
    } catch (const JSONParseError& error) {
        EXPECT_NE(error.reason().find("nesting deeper than"), std::string::npos) << error.reason();
    }
}

} // namespace
} // namespace tavelo
