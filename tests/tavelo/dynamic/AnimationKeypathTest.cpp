/*
 * Checks how a dotted keypath is split, compared, hashed and matched against names. A path is
 * judged by its list of keys and not by its joined text, a distinction that runs through the tests
 * of splitting, equality and hashing. matchesKeypathKey compares one key with one name, popKey
 * takes a name and gives the path that remains, and propertyKey yields a key only when nothing but
 * "**" stands before it.
 */
#include "tavelo/dynamic/AnimationKeypath.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tavelo {
namespace {

using Keys = std::vector<std::string>;

TEST(AnimationKeypath, SplitsAtEveryDotKeepingEmptyPieces) {
    struct Case {
        const char* text;
        Keys keys;
    };
    const Case cases[] = {
        {"Layer 1.Shape 1.Fill 1.Color", {"Layer 1", "Shape 1", "Fill 1", "Color"}},
        {"", {""}},
        {"a..b", {"a", "", "b"}},
        {"a.", {"a", ""}},
        {".", {"", ""}},
    };
    for (const Case& c : cases) {
        AnimationKeypath keypath(std::string_view{c.text});
        EXPECT_EQ(keypath.keys(), c.keys) << c.text;
        EXPECT_EQ(keypath.string(), c.text);
        // Copy-initialisation from a const char* compiles only while that constructor is not
        // explicit.
        AnimationKeypath literal = c.text;
        EXPECT_EQ(literal, keypath);
    }
}

TEST(AnimationKeypath, KeysAreTakenWithoutSplitting) {
    AnimationKeypath joined(Keys{"a.b"});
    EXPECT_EQ(joined.keys().size(), 1u);
    EXPECT_EQ(joined.string(), "a.b");
    // One key that contains a dot is not two keys, although both paths have the text a.b.
    EXPECT_NE(joined, AnimationKeypath("a.b"));
    EXPECT_EQ(AnimationKeypath(Keys{}).string(), "");
}

TEST(AnimationKeypath, HashesLikeItsKeys) {
    // "a.b" splits into the keys a and b and so equals the second entry; with "a" and the single
    // key a.b that leaves three.
    std::unordered_set<AnimationKeypath> set{"a.b", AnimationKeypath(Keys{"a", "b"}), "a", AnimationKeypath(Keys{"a.b"})};
    EXPECT_EQ(set.size(), 3u);
    // No keys and one empty key both have the text "", yet they must hash apart.
    EXPECT_NE(AnimationKeypath(Keys{}).hashValue(), AnimationKeypath("").hashValue());
}

TEST(MatchesKeypathKey, WildcardsPrefixesAndSuffixes) {
    struct Case {
        const char* key;
        const char* name;
        bool matches;
    };
    // The first star is the wildcard and what follows it is literal: a*b*c needs the prefix a and
    // the suffix b*c, so axbyc fails. Prefix and suffix may overlap, as ab and ba do on the b of
    // aba, but each must be there in full, so the name ab fails against ab*ba.
    const Case cases[] = {
        {"*", "anything", true},
        {"**", "", true},
        {"Fill 1", "Fill 1", true},
        {"Fill", "Fill 1", false},
        {"Fill*", "Fill 1", true},
        {"*1", "Fill 1", true},
        {"F*1", "Fill 1", true},
        {"F*1", "F1", true},
        {"F*1", "F", false},
        {"a*b*c", "axb*c", true},
        {"a*b*c", "axbyc", false},
        {"ab*ba", "aba", true},
        {"ab*ba", "ab", false},
        {"*x", "", false},
        // A flag emoji is two code points but one character: the prefix "x" must not see the
        // first half of the flag as a character of its own.
        {"\xF0\x9F\x87\xAB*", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", false},
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7*", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 Layer", true},
        // "e" followed by a combining acute accent is one character, so "e" is no prefix of it.
        {"e*", "e\xCC\x81t\xC3\xA9", false},
        {"*t\xC3\xA9", "e\xCC\x81t\xC3\xA9", true},
        {"*\xCC\x81", "e\xCC\x81", false},
        // A carriage return and line feed are one character.
        {"a\r*", "a\r\n", false},
        {"*\n", "a\r\n", false},
        {"a*\r\n", "a\r\n", true},
        // Invalid UTF-8 never crashes; each bad byte is a character.
        {"\xFF*", "\xFF\xFE", true},
        {"*\xFE", "\xFF\xFE", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesKeypathKey(c.key, c.name), c.matches) << c.key << " / " << c.name;
    }
}

TEST(AnimationKeypath, PopKey) {
    struct Case {
        const char* keypath;
        const char* name;
        std::optional<Keys> remaining;
    };
    // Something must be left after the first key: "Fill 1" alone gives nullopt even though it
    // matches. "**" stays in front while the key after it does not match; once that key matches,
    // both are removed, which for "**.Fill 1" leaves a path with no keys and not nullopt.
    const Case cases[] = {
        {"Fill 1", "Fill 1", std::nullopt},
        {"Layer.Fill 1", "Other", std::nullopt},
        {"Layer.Fill 1", "Layer", Keys{"Fill 1"}},
        {"*.Fill 1", "Layer", Keys{"Fill 1"}},
        {"**.Fill 1", "Group 1", Keys{"**", "Fill 1"}},
        {"**.Fill 1", "Fill 1", Keys{}},
        {"**.Fill 1.Color", "Fill 1", Keys{"Color"}},
        {"L*.Color", "Layer", Keys{"Color"}},
    };
    for (const Case& c : cases) {
        std::optional<AnimationKeypath> popped = AnimationKeypath(c.keypath).popKey(c.name);
        ASSERT_EQ(popped.has_value(), c.remaining.has_value()) << c.keypath << " / " << c.name;
        if (popped) {
            EXPECT_EQ(popped->keys(), *c.remaining) << c.keypath << " / " << c.name;
        }
    }
    EXPECT_FALSE(AnimationKeypath(Keys{}).popKey("").has_value());
}

TEST(AnimationKeypath, PropertyKey) {
    EXPECT_EQ(AnimationKeypath("Color").propertyKey(), "Color");
    // "**" may stand for no level at all, so a single key after it still counts. A single star
    // needs a level of its own and gives nullopt below.
    EXPECT_EQ(AnimationKeypath("**.Color").propertyKey(), "Color");
    EXPECT_EQ(AnimationKeypath("*.Color").propertyKey(), std::nullopt);
    EXPECT_EQ(AnimationKeypath("Fill.Color").propertyKey(), std::nullopt);
    EXPECT_EQ(AnimationKeypath("**.a.Color").propertyKey(), std::nullopt);
    EXPECT_EQ(AnimationKeypath(Keys{}).propertyKey(), std::nullopt);
}

} // namespace
} // namespace tavelo
