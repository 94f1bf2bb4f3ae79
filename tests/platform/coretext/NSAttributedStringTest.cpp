/*
 * Checks how attributed strings store UTF-8 input as UTF-16 text and lay attributes over it in
 * runs. Lengths, locations and ranges count UTF-16 units, so a character beyond U+FFFF takes two.
 * Adding an attribute splits the runs at the ends of its range, and reading a position gives both
 * the attributes there and the run that holds it. Text that is not empty starts as one run; empty
 * text has none.
 */
#include "platform/coretext/NSAttributedString.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavelo {
namespace {

TEST(NSAttributedString, KeepsTextInUTF16WithInvalidUTF8Replaced) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"abc", u"abc"},
        {"", u""},
        {"\xc3\xa9", u"\u00e9"},
        {"\xf0\x9f\x98\x80!", u"\U0001F600!"},
        {"a\xff" "b", u"a\ufffdb"},
        {"a\xe2\x82", u"a\ufffd"},                       // cut short: one replacement
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},        // an encoded surrogate is no character
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        NSAttributedString string(c.utf8);
        EXPECT_EQ(string.string(), c.utf16) << c.utf8;
        EXPECT_EQ(string.length(), c.utf16.size());
        EXPECT_EQ(string.runs().size(), c.utf16.empty() ? 0u : 1u);
    }
}

TEST(NSAttributedString, AttributesHoldOverUTF16Ranges) {
    // The emoji is four bytes in UTF-8 but two units in UTF-16, so the length is 2 + 2 + 2 = 6 and
    // {1, 3} covers the b and both halves of the pair.
    NSMutableAttributedString string(std::string_view("ab\xf0\x9f\x98\x80" "cd"), {{"NSKern", CGFloat(1)}});
    ASSERT_EQ(string.length(), 6u);
    string.addAttribute(NSKernAttributeName, CGFloat(2), {1, 3});

    NSRange range;
    const NSAttributes& inside = string.attributes(2, &range);
    EXPECT_EQ(range, (NSRange{1, 3}));
    ASSERT_NE(NSAttributeGet<CGFloat>(inside, NSKernAttributeName), nullptr);
    EXPECT_EQ(*NSAttributeGet<CGFloat>(inside, NSKernAttributeName), 2);
    EXPECT_EQ(*NSAttributeGet<CGFloat>(string.attributes(0, &range), NSKernAttributeName), 1);
    EXPECT_EQ(range, (NSRange{0, 1}));
    EXPECT_EQ(*NSAttributeGet<CGFloat>(string.attributes(4, &range), NSKernAttributeName), 1);
    EXPECT_EQ(range, (NSRange{4, 2}));
    // A value of another type is not that type's attribute.
    EXPECT_EQ(NSAttributeGet<CTFontRef>(inside, NSKernAttributeName), nullptr);
}

TEST(NSAttributedString, RangesOutsideTheTextAreCut) {
    NSMutableAttributedString string(std::string_view("abcdef"));
    string.addAttribute(NSLigatureAttributeName, CGFloat(0), {4, 100});
    string.addAttribute(NSStrokeWidthAttributeName, CGFloat(3), {6, 1});
    string.addAttribute(NSStrokeWidthAttributeName, CGFloat(3), {SIZE_MAX, SIZE_MAX});
    // Location plus length overflows here, yet the range has to be cut to {2, 4}. With the earlier
    // break at 4 that gives {0, 2}, {2, 2} and {4, 2}; the two calls before start at or past the
    // end and add no run.
    string.addAttribute(NSStrokeWidthAttributeName, CGFloat(3), {2, SIZE_MAX});
    ASSERT_EQ(string.runs().size(), 3u);
    EXPECT_EQ(string.runs()[0].range, (NSRange{0, 2}));
    EXPECT_EQ(string.runs()[1].range, (NSRange{2, 2}));
    EXPECT_EQ(string.runs()[2].range, (NSRange{4, 2}));
    EXPECT_NE(NSAttributeGet<CGFloat>(string.attributes(5), NSLigatureAttributeName), nullptr);
    EXPECT_EQ(NSAttributeGet<CGFloat>(string.attributes(1), NSStrokeWidthAttributeName), nullptr);

    // A start value that differs from the right answer, which shows that the call writes the range
    // even at the end of the text.
    NSRange range{9, 9};
    EXPECT_TRUE(string.attributes(6, &range).empty());
    EXPECT_EQ(range, (NSRange{6, 0}));

    NSMutableAttributedString empty(std::string_view(""));
    empty.addAttribute(NSKernAttributeName, CGFloat(1), {0, 1});
    EXPECT_TRUE(empty.runs().empty());
    EXPECT_TRUE(empty.attributes(0).empty());
}

} // namespace
} // namespace tavelo
