#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/dynamic/DictionaryTextProvider.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace tavelo {
namespace {

// The engines' three steps for the text of one layer.
std::string shownText(AnimationKeypathTextProvider& provider, const AnimationKeypath& keypath,
                      const std::string& keypathName, const std::string& sourceText) {
    if (auto text = provider.text(keypath, sourceText)) {
        return *text;
    }
    if (auto* legacy = dynamic_cast<LegacyAnimationTextProvider*>(&provider)) {
        return legacy->textFor(keypathName, sourceText);
    }
    return sourceText;
}

TEST(DictionaryTextProvider, WholeKeypathThenLastKeyThenSource) {
    DictionaryTextProvider provider({{"Comp 1.Title", "whole"}, {"Title", "last"}});
    struct Case {
        const char* keypath;
        std::string shown;
    };
    const Case cases[] = {
        {"Comp 1.Title", "whole"},
        {"Comp 2.Title", "last"},
        {"Title", "last"},
        {"Comp 1.Subtitle", "source"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(provider.text(c.keypath, "source"), c.shown) << c.keypath;
    }
    EXPECT_EQ(provider.text(AnimationKeypath(std::vector<std::string>{}), "source"), "source");
    EXPECT_EQ(provider.textFor("Title", "source"), "last");
    EXPECT_EQ(provider.textFor("Comp 1.Title", "source"), "whole");
    EXPECT_EQ(provider.textFor("Other", "source"), "source");
}

TEST(TextProviders, LegacyProviderIsAskedByKeypathName) {
    struct Legacy : LegacyAnimationTextProvider {
        std::string textFor(const std::string& keypathName, const std::string& sourceText) override {
            return keypathName + ":" + sourceText;
        }
    };
    Legacy legacy;
    EXPECT_EQ(shownText(legacy, "Comp.Title", "Title", "hello"), "Title:hello");
    DefaultTextProvider defaults;
    EXPECT_EQ(shownText(defaults, "Comp.Title", "Title", "hello"), "hello");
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
    for (const char* family : {"DejaVu Sans", "No Such Family 4711", ""}) {
        CTFontRef font = provider.fontFor(family, 24);
        ASSERT_NE(font, nullptr) << family;
        EXPECT_EQ(font->size(), 24) << family;
        EXPECT_FALSE(font->filePath().empty()) << family;
    }
}

} // namespace
} // namespace tavelo
