/*
 * Pins down where replacement text for a layer comes from and in which order the sources are
 * asked, along with the equality and fallbacks of the ready-made text and font providers. The
 * dictionary is called directly, while the lookup rules go through lookUpText with small local
 * providers whose answers reveal which method was asked and with which key. Each test builds its
 * own providers, so the tests can run in any order.
 */
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/dynamic/DictionaryTextProvider.hpp"
#include "tavelo/dynamic/TextLookup.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace tavelo {
namespace {

TEST(DictionaryTextProvider, WholeKeypathThenLastKeyThenSource) {
    DictionaryTextProvider provider({{"Comp 1.Title", "whole"}, {"Title", "last"}});
    struct Case {
        const char* keypath;
        std::string shown;
    };
    // "Comp 2.Title" has no entry of its own, so its last key "Title" answers with "last". "Comp
    // 1.Subtitle" misses both ways and the source text comes back.
    const Case cases[] = {
        {"Comp 1.Title", "whole"},
        {"Comp 2.Title", "last"},
        {"Title", "last"},
        {"Comp 1.Subtitle", "source"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(provider.text(c.keypath, "source"), c.shown) << c.keypath;
    }
    // A keypath without keys has no last key to try, and must still end at the source text.
    EXPECT_EQ(provider.text(AnimationKeypath(std::vector<std::string>{}), "source"), "source");
    EXPECT_EQ(provider.textFor("Title", "source"), "last");
    // A joined keypath passed as a plain string also hits the entry for the whole string, not the
    // one for "Title".
    EXPECT_EQ(provider.textFor("Comp 1.Title", "source"), "whole");
    EXPECT_EQ(provider.textFor("Other", "source"), "source");
}

// The keypath provider first, then a legacy provider with the key its caller gives (the Core
// Animation engine the joined keypath, the main-thread engine the layer's name), then the
// document's text.
TEST(TextLookup, KeypathThenLegacyKeyThenSource) {
    // Echoes its key, so the result shows what lookUpText passed on: key "Title" with source
    // "hello" gives "Title:hello".
    struct Legacy : LegacyAnimationTextProvider {
        std::string textFor(const std::string& keypathName, const std::string& sourceText) override {
            return keypathName + ":" + sourceText;
        }
    };
    struct ByKeypath : AnimationKeypathTextProvider {
        std::optional<std::string> text(const AnimationKeypath& keypath, const std::string& sourceText) override {
            if (keypath.string() == "Comp.Title") return "replaced " + sourceText;
            // An empty optional means no answer, so the lookup moves on; with no legacy method
            // here, that leads to the source text.
            return std::nullopt;
        }
    };
    // Answers both ways with different words, which makes the winner visible.
    struct Both : LegacyAnimationTextProvider {
        std::optional<std::string> text(const AnimationKeypath&, const std::string&) override { return "keypath"; }
        std::string textFor(const std::string&, const std::string&) override { return "legacy"; }
    };
    const AnimationKeypath keypath("Comp.Title");
    Legacy legacy;
    EXPECT_EQ(lookUpText(legacy, keypath, keypath.string(), "hello"), "Comp.Title:hello");
    EXPECT_EQ(lookUpText(legacy, keypath, "Title", "hello"), "Title:hello");
    ByKeypath byKeypath;
    EXPECT_EQ(lookUpText(byKeypath, keypath, "Title", "hello"), "replaced hello");
    EXPECT_EQ(lookUpText(byKeypath, "Comp.Other", "Other", "hello"), "hello");
    Both both;
    EXPECT_EQ(lookUpText(both, keypath, "Title", "hello"), "keypath");
    DefaultTextProvider defaults;
    EXPECT_EQ(lookUpText(defaults, keypath, "Title", "hello"), "hello");
    EXPECT_EQ(defaults.textFor("Title", "hello"), "hello");
}

TEST(TextProviders, Equality) {
    using Values = std::map<std::string, std::string>;
    EXPECT_EQ(DictionaryTextProvider(Values{{"a", "1"}}), DictionaryTextProvider(Values{{"a", "1"}}));
    EXPECT_FALSE(DictionaryTextProvider(Values{{"a", "1"}}) == DictionaryTextProvider(Values{{"a", "2"}}));
    EXPECT_FALSE(DictionaryTextProvider(Values{{"a", "1"}}) == DictionaryTextProvider(Values{{"b", "1"}}));
    EXPECT_EQ(DefaultTextProvider(), DefaultTextProvider());
    EXPECT_EQ(DefaultFontProvider(), DefaultFontProvider());
}

TEST(DefaultFontProvider, AnswersForAnyFamily) {
    DefaultFontProvider provider;
    // An unknown family and an empty name must still yield a usable font, at the requested size
    // and backed by a file.
    for (const char* family : {"DejaVu Sans", "No Such Family 4711", ""}) {
        CTFontRef font = provider.fontFor(family, 24);
        ASSERT_NE(font, nullptr) << family;
        EXPECT_EQ(font->size(), 24) << family;
        EXPECT_FALSE(font->filePath().empty()) << family;
    }
}

} // namespace
} // namespace tavelo
