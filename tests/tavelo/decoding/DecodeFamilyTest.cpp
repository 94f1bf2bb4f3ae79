/*
 * Checks how a JSON list under one key becomes objects of different classes, chosen element by
 * element from a type code. The specialisations of Decodable and ClassFamily tie the code "ci" to
 * Circle and give Item as the fallback; decode then runs the required or the optional list call
 * and flattens the outcome into a Decoded for the tests to compare. Both specialisations must
 * stand directly in tavelo and ahead of their first use, which is why the anonymous namespace is
 * closed and reopened around them.
 */
#include "tavelo/decoding/DecodeFamily.hpp"

#include "platform/foundation/JSONDocument.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo {
namespace {

// A small family of our own: items whose "ty" is "ci" decode as circles, the rest as items.
enum class ItemType { circle, unknown };

struct Item {
    explicit Item(const Decoder& decoder) { name = decoder.container().decode<std::string>("nm"); }
    virtual ~Item() = default;
    virtual std::string kind() const { return "item"; }
    std::string name;
};

struct Circle : Item {
    // The base reads "nm" first and "r" follows here, so an object without "r" throws from the
    // constructor and no Circle comes to exist.
    explicit Circle(const Decoder& decoder) : Item(decoder) {
        radius = decoder.container().decode<double>("r");
    }
    std::string kind() const override { return "circle"; }
    double radius = 0;
};

} // namespace

template <>
struct Decodable<ItemType> {
    // Returns nullopt for an unknown code instead of throwing, which leaves the choice to the
    // caller: decode turns it into an error, while the list tests expect the fallback member.
    static std::optional<ItemType> probe(JSONValue value) noexcept {
        if (value.stringValue() == "ci") return ItemType::circle;
        return std::nullopt;
    }
    static ItemType decode(const Decoder& decoder) {
        if (auto type = probe(decoder.value())) return *type;
        throw decoder.dataCorruptedError("not an item type");
    }
};

template <>
struct ClassFamily<ItemType> {
    using Base = Item;
    static constexpr Discriminator familyKey = Discriminator::type;
    static constexpr ItemType fallbackMember = ItemType::unknown;
    static MemberClass<Item> memberClass(ItemType type) {
        if (type == ItemType::circle) return [](const Decoder& d) -> std::shared_ptr<Item> { return std::make_shared<Circle>(d); };
        return [](const Decoder& d) { return std::make_shared<Item>(d); };
    }
};

namespace {

// With both flags false, an empty kinds means that the list was there and had no elements.
struct Decoded {
    std::vector<std::string> kinds; // "circle:a" ...
    bool failed = false;
    bool absent = false;
};

Decoded decode(std::string_view json, bool required) {
    const JSONDocument document = JSONDocument::parse(json);
    const KeyedDecodingContainer container = Decoder(document.root()).container();
    Decoded result;
    try {
        std::optional<FamilyList<ItemType>> items;
        if (required) {
            items = decodeFamily<ItemType>(container, "it");
        } else {
            items = decodeFamilyIfPresent<ItemType>(container, "it");
        }
        if (!items) {
            result.absent = true;
            return result;
        }
        for (const auto& item : *items) result.kinds.push_back(item->kind() + ":" + item->name);
    } catch (const DecodingError&) {
        result.failed = true;
    }
    return result;
}

TEST(DecodeFamily, EachElementDecodesAsTheClassItsTypeSelects) {
    // Element b has a number for its type and c has no type at all. Neither yields a code, so both
    // come out as plain items and keep their place between the circles.
    const char* json = R"({"it": [
        {"ty": "ci", "nm": "a", "r": 2},
        {"ty": 99, "nm": "b"},
        {"nm": "c"},
        {"ty": "ci", "nm": "d", "r": 1}]})";
    for (bool required : {true, false}) {
        const Decoded d = decode(json, required);
        EXPECT_EQ(d.kinds, (std::vector<std::string>{"circle:a", "item:b", "item:c", "circle:d"}));
    }
}

TEST(DecodeFamily, ListFailuresInBothForms) {
    const struct {
        std::string json;
        bool requiredFails;
        bool optionalAbsent;
    } cases[] = {
        {R"({"it": []})", false, false},
        {R"({"it": [1]})", true, false},       // an element that is not an object
        {R"({"it": ["x"]})", true, false},
        {R"({"it": [{"ty": "ci", "nm": "a"}]})", true, false}, // the member's own decoding fails
        {R"({})", true, true},
        {R"({"it": null})", true, true},
        {R"({"it": {}})", true, true},
        {R"({"it": 3})", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Decoded required = decode(c.json, true);
        EXPECT_EQ(required.failed, c.requiredFails);
        const Decoded optional = decode(c.json, false);
        EXPECT_EQ(optional.absent, c.optionalAbsent);
        // An absent list is no failure for the optional call: null has requiredFails and
        // optionalAbsent both true, so failed must be false, while [1] has true and false, so
        // failed must be true.
        EXPECT_EQ(optional.failed, c.requiredFails && !c.optionalAbsent);
    }
}

TEST(DecodeFamily, ElementErrorsPointIntoTheList) {
    const JSONDocument document = JSONDocument::parse(R"({"it": [{"ty": "ci", "nm": "a", "r": 1}, {"ty": "ci", "nm": "b"}]})");
    const KeyedDecodingContainer container = Decoder(document.root()).container();
    try {
        decodeFamily<ItemType>(container, "it");
        FAIL() << "expected a failure";
    } catch (const DecodingError& error) {
        // The second circle lacks "r", and the index counts from zero, hence it[1].
        EXPECT_EQ(describe(error.context().codingPath), "it[1]");
    }
}

} // namespace
} // namespace tavelo
