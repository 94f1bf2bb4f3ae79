/*
 * Checks how parsed JSON becomes values and objects through keyed, unkeyed and single-value
 * containers. A test parses a document, wraps its root in a Decoder, and then compares the decoded
 * value, or the kind, description and coding path of the DecodingError. The small models decode
 * themselves in constructors that take a Decoder, so nested failures pass through several decoders
 * before they reach the test. The parsed document stays in a local variable while containers,
 * members and string views taken from it are in use.
 */
#include "platform/foundation/Decoder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/JSONDocument.hpp"

namespace tavelo {
namespace {

// A small model in the shape the library's models take: keys of its own, a nested object and a
// list of members whose class a "ty" key chooses.
struct Point {
    double x = 0, y = 0;
    explicit Point(const Decoder& decoder) {
        KeyedDecodingContainer c = decoder.container();
        x = c.decode<double>("x");
        y = c.decode<double>("y");
    }
};

struct Shape {
    std::string type;
    explicit Shape(const Decoder& decoder) { type = decoder.container().decode<std::string>("ty"); }
    // Makes the class polymorphic, which the dynamic_cast to Circle in the discriminator test
    // relies on.
    virtual ~Shape() = default;
};

struct Circle : Shape {
    double radius;
    // The base reads "ty" and this body reads "r" from the same object: container() can be asked
    // for more than once on one decoder.
    explicit Circle(const Decoder& decoder) : Shape(decoder) {
        radius = decoder.container().decode<double>("r");
    }
};

// Two cursors over the list: one reads the discriminator, the other hands the element to the
// class it names.
std::vector<std::shared_ptr<Shape>> decodeShapes(const KeyedDecodingContainer& c, std::string_view key) {
    UnkeyedDecodingContainer inspect = c.nestedUnkeyedContainer(key);
    UnkeyedDecodingContainer decode = c.nestedUnkeyedContainer(key);
    std::vector<std::shared_ptr<Shape>> shapes;
    while (!inspect.isAtEnd()) {
        // With tryDecode a "ty" of the wrong type gives an empty optional instead of an error
        // here. {"ty": 4} therefore takes the Shape branch, and the Shape constructor throws with
        // the full path. An element that is not an object already throws from nestedContainer.
        const auto type = inspect.nestedContainer().tryDecode<std::string_view>("ty");
        // Each pass advances both cursors by one element, inspect through nestedContainer and
        // decode through superDecoder. Skipping either call would pair the type of one element
        // with the data of another.
        const Decoder element = decode.superDecoder();
        if (type == "ci") shapes.push_back(std::make_shared<Circle>(element));
        else shapes.push_back(std::make_shared<Shape>(element));
    }
    return shapes;
}

// Runs body and hands back the DecodingError it throws, so that a test can check several
// properties of one failure. If body returns normally, the test is marked as failed and a
// placeholder error is returned to let it continue. Exceptions of other types pass through.
DecodingError decodingError(const std::function<void()>& body) {
    try {
        body();
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return DecodingError::dataCorrupted({});
}

TEST(Decoder, DecodesPrimitivesByTheirStrictRules) {
    const auto doc = JSONDocument::parse(
        R"({"b": true, "i": 3, "di": 3.0, "half": 2.5, "big": 300, "neg": -1, "s": "text",
            "n": null, "zero": 0, "d": 1e300, "u": 18446744073709551615})");
    const KeyedDecodingContainer c = Decoder(doc.root()).container();
    EXPECT_EQ(c.decode<bool>("b"), true);
    EXPECT_EQ(c.decode<int>("i"), 3);
    // A number written with a fraction part still decodes as an integer when its value is whole;
    // 2.5 in the table below does not.
    EXPECT_EQ(c.decode<int>("di"), 3);
    EXPECT_EQ(c.decode<double>("i"), 3.0);
    EXPECT_EQ(c.decode<std::string>("s"), "text");
    EXPECT_EQ(c.decode<std::string_view>("s"), "text");
    // This value is 2^64 - 1, which a double cannot hold, so a detour through double would change
    // it.
    EXPECT_EQ(c.decode<std::uint64_t>("u"), 18446744073709551615u);
    // Asking for an optional turns null into nullopt; asking for a plain double from the same key
    // throws valueNotFound in the table below.
    EXPECT_EQ(c.decode<std::optional<int>>("n"), std::nullopt);

    // Rows hold callables because the requested type differs from row to row. The descriptions
    // name a family of types, not a width: int8_t is reported as Int and unsigned as UInt. A value
    // of the wrong JSON kind is a typeMismatch, whereas a number that the requested type cannot
    // represent is dataCorrupted.
    const struct {
        const char* name;
        std::function<void()> read;
        DecodingError::Kind kind;
        std::string description;
    } failures[] = {
        {"Boolean from 0", [&] { c.decode<bool>("zero"); }, DecodingError::Kind::typeMismatch,
         "Expected to decode Bool but found a number instead."},
        {"number from true", [&] { c.decode<double>("b"); }, DecodingError::Kind::typeMismatch,
         "Expected to decode Double but found a Boolean instead."},
        {"integer from 2.5", [&] { c.decode<int>("half"); }, DecodingError::Kind::dataCorrupted,
         "Parsed JSON number <2.5> does not fit in Int."},
        {"int8 from 300", [&] { c.decode<std::int8_t>("big"); }, DecodingError::Kind::dataCorrupted,
         "Parsed JSON number <300> does not fit in Int."},
        {"unsigned from -1", [&] { c.decode<unsigned>("neg"); }, DecodingError::Kind::dataCorrupted,
         "Parsed JSON number <-1> does not fit in UInt."},
        {"float from 1e300", [&] { c.decode<float>("d"); }, DecodingError::Kind::dataCorrupted,
         "Parsed JSON number <1e+300> does not fit in Float."},
        {"text from a number", [&] { c.decode<std::string>("i"); }, DecodingError::Kind::typeMismatch,
         "Expected to decode String but found a number instead."},
        {"number from null", [&] { c.decode<double>("n"); }, DecodingError::Kind::valueNotFound,
         "Expected Double value but found null instead."},
        {"missing key", [&] { c.decode<double>("nope"); }, DecodingError::Kind::keyNotFound,
         "No value associated with key \"nope\"."},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        const DecodingError error = decodingError(f.read);
        EXPECT_EQ(error.kind(), f.kind);
        EXPECT_EQ(error.context().debugDescription, f.description);
    }
}

TEST(Decoder, DecodeIfPresentTreatsNullAsAbsentButNotAWrongType) {
    const auto doc = JSONDocument::parse(R"({"n": null, "s": "x"})");
    const KeyedDecodingContainer c = Decoder(doc.root()).container();
    EXPECT_EQ(c.decodeIfPresent<double>("n"), std::nullopt);
    EXPECT_EQ(c.decodeIfPresent<double>("missing"), std::nullopt);
    EXPECT_THROW(c.decodeIfPresent<double>("s"), DecodingError);
    // The same wrong type that makes decodeIfPresent throw is reduced to an empty result by
    // tryDecode.
    EXPECT_EQ(c.tryDecode<double>("s"), std::nullopt);
    // This also covers a model: what Point's constructor throws on the string is swallowed as
    // well.
    EXPECT_EQ(c.tryDecode<Point>("s").has_value(), false);
    EXPECT_TRUE(c.decodeNil("n"));
    EXPECT_FALSE(c.decodeNil("s"));
    // A missing key throws, so false from decodeNil means that a value is there and is not null.
    EXPECT_THROW(c.decodeNil("missing"), DecodingError);
    // A key whose value is null still counts as contained.
    EXPECT_TRUE(c.contains("n"));
    EXPECT_EQ(c.allKeys(), (std::vector<std::string_view>{"n", "s"}));
}

// Members found in one walk read as the same keys read one by one: values, null, missing keys,
// wrong types, the first of a repeated key, and errors whose path names the document's key.
TEST(Decoder, MembersFoundTogetherReadAsByKey) {
    const auto doc = JSONDocument::parse(R"({"a": 1, "n": null, "s": "x", "a": 2, "p": {"x": 1, "y": "b"}})");
    const KeyedDecodingContainer c = Decoder(doc.root()).container();
    // Results come in the order of the requested keys, and a key the document lacks keeps its
    // place as an empty member.
    const auto [a, n, s, missing, p] = c.members({"a", "n", "s", "missing", "p"});
    EXPECT_EQ(c.decode<double>("a", a), 1);
    EXPECT_EQ(c.decodeIfPresent<double>(a), c.decodeIfPresent<double>("a"));
    EXPECT_EQ(c.decodeIfPresent<double>(n), std::nullopt);
    EXPECT_EQ(c.decodeIfPresent<double>(missing), std::nullopt);
    EXPECT_THROW(c.decodeIfPresent<double>(s), DecodingError);
    EXPECT_THROW(c.decode<double>("n", n), DecodingError);

    // The key is passed beside the member so that the error can name it even when no member was
    // found.
    const DecodingError absent = decodingError([&] { c.decode<double>("missing", missing); });
    EXPECT_EQ(absent.kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(absent.subject(), "missing");

    // The requested key views a temporary string that is gone after this statement. The path "p.y"
    // and the address check below can hold only because the member refers to the document's own
    // key.
    const auto [kept] = c.members({std::string_view(std::string("p"))});
    const DecodingError nested = decodingError([&] { c.decode<Point>("p", kept); });
    EXPECT_EQ(nested.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(describe(nested.context().codingPath), "p.y");
    // Compares addresses, not text: members from two separate walks view the same key bytes.
    EXPECT_EQ(kept->key.data(), p->key.data());
}

// The cursor moves on success and stays put on failure, so a caller can retry an element as
// another type. Here the index goes from 0 to 1 on reading 1, stays at 1 when "two" is refused as
// an int and when decodeNil answers false, then moves to 2, 3 and 4 with the string, the null and
// the 3.
TEST(Decoder, UnkeyedContainerStaysOnAFailedElement) {
    const auto doc = JSONDocument::parse(R"([1, "two", null, 3])");
    UnkeyedDecodingContainer list = Decoder(doc.root()).unkeyedContainer();
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(list.decode<int>(), 1);
    EXPECT_THROW(list.decode<int>(), DecodingError);
    EXPECT_EQ(list.currentIndex(), 1u);
    EXPECT_FALSE(list.decodeNil());
    EXPECT_EQ(list.decode<std::string>(), "two");
    EXPECT_EQ(list.decodeIfPresent<int>(), std::nullopt); // steps over the null
    EXPECT_EQ(list.decodeIfPresent<int>(), 3);
    EXPECT_TRUE(list.isAtEnd());
    // At the end decodeIfPresent gives an empty result, while decode throws with a path whose
    // index equals the count, here 4.
    EXPECT_EQ(list.decodeIfPresent<int>(), std::nullopt);
    const DecodingError error = decodingError([&] { list.decode<int>(); });
    EXPECT_EQ(error.kind(), DecodingError::Kind::valueNotFound);
    EXPECT_EQ(error.context().debugDescription, "Unkeyed container is at end.");
    EXPECT_EQ(describe(error.context().codingPath), "[4]");
}

TEST(Decoder, ContainersOfTheWrongKind) {
    const auto doc = JSONDocument::parse(R"({"list": [1], "n": null})");
    const KeyedDecodingContainer c = Decoder(doc.root()).container();
    EXPECT_EQ(decodingError([&] { c.nestedContainer("list"); }).kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(decodingError([&] { c.nestedContainer("n"); }).kind(), DecodingError::Kind::valueNotFound);
    EXPECT_EQ(decodingError([&] { c.nestedUnkeyedContainer("missing"); }).kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(decodingError([&] { Decoder(doc.root()).unkeyedContainer(); }).context().debugDescription,
              "Expected to decode Array<Any> but found an object instead.");
    // Going through superDecoder changes the kind of error for a missing key: valueNotFound here,
    // but keyNotFound from nestedUnkeyedContainer above.
    EXPECT_EQ(decodingError([&] { c.superDecoder("missing").decode<Point>(); }).kind(),
              DecodingError::Kind::valueNotFound);
}

TEST(Decoder, CodingPathLeadsToTheFailure) {
    const auto doc = JSONDocument::parse(R"({"layers": [{"ks": {"p": {"x": 1}}}, {"ks": {"p": {"x": 1, "y": "a"}}}]})");
    const KeyedDecodingContainer top = Decoder(doc.root()).container();
    // The first loop visits both layers with tryDecode, which drops the failure in the second one.
    // A new cursor then repeats the walk, so the reported path must come from this walk and show
    // no trace of the dropped error.
    const DecodingError error = decodingError([&] {
        UnkeyedDecodingContainer layers = top.nestedUnkeyedContainer("layers");
        while (!layers.isAtEnd()) {
            (void)layers.nestedContainer().nestedContainer("ks").tryDecode<Point>("p");
        }
        UnkeyedDecodingContainer again = top.nestedUnkeyedContainer("layers");
        (void)again.nestedContainer();
        // The key is a temporary string that is destroyed while the exception unwinds, yet the
        // path is read afterwards, so it must not depend on the caller's bytes.
        again.nestedContainer().nestedContainer("ks").decode<Point>(std::string("p"));
    });
    EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(describe(error.context().codingPath), "layers[1].ks.p.y");
    // The path mixes keys and indexes: entry 0 is the key "layers" and entry 1 the array index 1.
    EXPECT_EQ(error.context().codingPath[1], CodingKey::index(1));
    EXPECT_NE(std::string(error.what()).find("layers[1].ks.p.y"), std::string::npos);

    const DecodingError missing = decodingError([&] {
        UnkeyedDecodingContainer layers = top.nestedUnkeyedContainer("layers");
        layers.nestedContainer().nestedContainer("ks").decode<Point>("p");
    });
    EXPECT_EQ(missing.kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(missing.subject(), "y");
    // For a missing key the path ends at the object that lacks it and subject() names the key; for
    // the wrong type above, the path includes the key "y" itself.
    EXPECT_EQ(describe(missing.context().codingPath), "layers[0].ks.p");

    // Builds the error without throwing it, with the given key appended to the container's path.
    const DecodingError corrupted = top.dataCorruptedError("k", "Missing keyframe data.");
    EXPECT_EQ(describe(corrupted.context().codingPath), "k");

    // A decoder handed out keeps the document's key, not the caller's (gone here).
    const auto named = JSONDocument::parse(R"({"a rather long key name": {"x": "a"}})");
    const KeyedDecodingContainer root = Decoder(named.root()).container();
    const Decoder kept = root.superDecoder(std::string("a rather long key name"));
    EXPECT_EQ(describe(decodingError([&] { kept.decode<Point>(); }).context().codingPath), "a rather long key name.x");
}

TEST(Decoder, FamilyOfClassesChosenByADiscriminator) {
    const auto doc = JSONDocument::parse(
        R"({"it": [{"ty": "ci", "r": 2}, {"ty": 4}, {"ty": "zz"}, {"ty": "ci", "r": 5}], "bad": [{"ty": "ci", "r": 1}, 3]})");
    const KeyedDecodingContainer c = Decoder(doc.root()).container();
    // The failure comes from the Shape constructor, not from the cursor that looked at "ty" first,
    // and the path still names the element and the key.
    EXPECT_EQ(decodingError([&] { decodeShapes(c, "it"); }).context().codingPath,
              (CodingPath{CodingKey::key("it"), CodingKey::index(1), CodingKey::key("ty")}));
    const auto doc2 = JSONDocument::parse(R"({"it": [{"ty": "ci", "r": 2}, {"ty": "zz"}, {"ty": "ci", "r": 5}]})");
    const auto shapes = decodeShapes(Decoder(doc2.root()).container(), "it");
    ASSERT_EQ(shapes.size(), 3u);
    // A cast to a reference throws std::bad_cast if the element is not a Circle, so the class is
    // checked together with the radius.
    EXPECT_EQ(dynamic_cast<Circle&>(*shapes[0]).radius, 2);
    EXPECT_EQ(shapes[1]->type, "zz");
    EXPECT_EQ(dynamic_cast<Circle&>(*shapes[2]).radius, 5);
    // The first element decodes; the second is a plain number, which is refused as soon as it is
    // asked for its keyed container.
    EXPECT_EQ(decodingError([&] { decodeShapes(c, "bad"); }).kind(), DecodingError::Kind::typeMismatch);
}

TEST(Decoder, ListsAndSingleValues) {
    const auto doc = JSONDocument::parse(R"({"points": [{"x": 1, "y": 2}], "v": [1, 2.5], "one": 7})");
    const KeyedDecodingContainer c = Decoder(doc.root()).container();
    const auto points = c.decode<std::vector<Point>>("points");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].y, 2);
    EXPECT_EQ(c.decode<std::vector<double>>("v"), (std::vector<double>{1, 2.5}));
    // A lone number is not taken as a list of one element.
    EXPECT_THROW(c.decode<std::vector<double>>("one"), DecodingError);
    // The decoder is a temporary, so the container has to keep the path "one" itself for the check
    // below.
    const SingleValueDecodingContainer single = c.superDecoder("one").singleValueContainer();
    EXPECT_FALSE(single.decodeNil());
    EXPECT_EQ(single.decode<int>(), 7);
    EXPECT_EQ(describe(single.codingPath()), "one");
}

} // namespace
} // namespace tavelo
