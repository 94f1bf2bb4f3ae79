/*
 * Checks how text is laid out: where lines break, how large they are, where they start and which
 * glyphs and fonts they hold. The helpers build attributes, make a framesetter from them and a
 * string, and lay out a frame in a rectangle; the size of a text is asked of the framesetter
 * without a frame. Ranges count characters of the string, not the UTF-8 bytes of the literals.
 * Expected widths mostly come from the layout code itself through widthOf, so they show that two
 * layouts agree, while expected heights come from the metrics of Liberation Sans.
 */
#include "platform/coretext/CTFramesetter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {
namespace {

// Stands for "no limit" as a constraint. It is finite, so subtracting it from itself gives 0,
// where infinity would give NaN.
constexpr CGFloat kUnlimited = std::numeric_limits<CGFloat>::max();

// Layout tests use LiberationSans-Regular.ttf (Latin text, line metrics with a line gap) and
// DejaVuSans.ttf (ligatures, fallback).
CTFontRef liberation(CGFloat size = 20) { return CTFontCreateWithName("Liberation Sans", size); }
CTFontRef dejaVu(CGFloat size = 20) { return CTFontCreateWithName("DejaVu Sans", size); }

// ascent + descent + leading of Liberation Sans: (1854 + 434 + 67) / 2048 of the size.
CGFloat lineHeightOf(CGFloat size) { return (1854.0 + 434 + 67) / 2048 * size; }

// Without a style argument the text still carries a paragraph style, a default-constructed one.
NSAttributes attributes(CTFontRef font, NSParagraphStyle style = {}) {
    return {{NSFontAttributeName, std::move(font)},
            {NSParagraphStyleAttributeName, std::make_shared<const NSParagraphStyle>(style)}};
}

// Takes the text as UTF-8, which is why the tests write other characters as escaped bytes. Lone
// surrogates cannot be given this way, so the test for them builds its string from UTF-16.
CTFramesetterRef framesetter(std::string_view text, const NSAttributes& with) {
    return CTFramesetterCreateWithAttributedString(std::make_shared<const NSAttributedString>(text, with));
}

// Lays out the whole text: the range {0, 0} starts at the first character, and a length of 0 runs
// to the end.
CTFrameRef frame(const CTFramesetterRef& setter, CGRect rect) {
    return CTFramesetterCreateFrame(setter, {0, 0}, CGPath::make(rect));
}

// Lines that did not fit into the frame are not in it, so comparing these ranges checks the number
// of lines too.
std::vector<CFRange> lineRanges(const CTFrame& frame) {
    std::vector<CFRange> ranges;
    for (const CTLineRef& line : frame.lines()) {
        ranges.push_back(line->stringRange);
    }
    return ranges;
}

// The width of the text on one line.
CGFloat widthOf(std::string_view text, const NSAttributes& with) {
    // Without limits only separators break lines, so a text that has none stays on one line. The
    // suggested width leaves trailing white space out: "Hello   " measures the same as "Hello".
    return CTFramesetterSuggestFrameSizeWithConstraints(framesetter(text, with), {0, 0}, {kUnlimited, kUnlimited})
        .width;
}

// Counts glyphs and not characters, so a ligature lowers the result. The sum goes over all runs
// because a change of font or direction splits a line into several.
std::size_t glyphCount(const CTLine& line) {
    std::size_t count = 0;
    for (const CTRun& run : line.glyphRuns) {
        count += run.glyphs.size();
    }
    return count;
}

TEST(CTFramesetter, BreaksLinesAtLineAndParagraphSeparators) {
    struct Case {
        const char* text;
        std::vector<CFRange> lines;
    };
    // A separator belongs to the line it ends: "a\nb" gives {0, 2} and {2, 1}. "\r\n" counts as
    // one separator of two characters, hence {0, 3}. A separator at the end of the text starts no
    // further line, and an empty text has no line at all. The longest literal holds U+2028 and
    // U+2029; it is split after each, as "b" and "c" would otherwise be read as further hex digits
    // of the escape.
    const Case cases[] = {
        {"ab", {{0, 2}}},
        {"a\nb", {{0, 2}, {2, 1}}},
        {"a\rb", {{0, 2}, {2, 1}}},
        {"a\r\nb", {{0, 3}, {3, 1}}},
        {"a\n\nb", {{0, 2}, {2, 1}, {3, 1}}},
        {"a\n", {{0, 2}}},
        {"\n", {{0, 1}}},
        {"a\xe2\x80\xa8" "b\xe2\x80\xa9" "c", {{0, 2}, {2, 2}, {4, 1}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // The frame is large enough that nothing wraps and every line fits, which leaves the
        // separators as the only cause of breaks.
        CTFrameRef laidOut = frame(framesetter(c.text, attributes(liberation())), {0, 0, 500, 500});
        EXPECT_EQ(lineRanges(*laidOut), c.lines) << c.text;
    }
}

TEST(CTFramesetter, WrapsAtWordBoundaries) {
    const NSAttributes with = attributes(liberation(10));
    // "Hello world, " and "this is fine" each fit in 65 points, not together.
    const CGFloat width = widthOf("Hello world, this", with) - 1;
    // Guards the set-up: one point less than "Hello world, this" must still leave room for "Hello
    // world,", or the break would fall elsewhere.
    ASSERT_GT(width, widthOf("Hello world,", with));
    CTFrameRef laidOut = frame(framesetter("Hello world, this is fine", with), {0, 0, width, 100});
    // "Hello world, " has 13 characters with its space, and "this is fine" has the other 12.
    EXPECT_EQ(lineRanges(*laidOut), (std::vector<CFRange>{{0, 13}, {13, 12}}));
    // The space that ends the first line hangs: it is part of the line but not of its ink.
    const CTLine& first = *laidOut->lines()[0];
    EXPECT_GT(first.trailingWhitespaceWidth, 0);
    EXPECT_NEAR(first.width - first.trailingWhitespaceWidth, widthOf("Hello world,", with), 1e-9);

    // Even when only the ink fits: white space never pushes a word to the next line.
    CTFrameRef tight = frame(framesetter("Hello world,   this", with), {0, 0, widthOf("Hello world,", with) + 0.01, 100});
    // All three spaces hang: 12 characters of ink and 3 spaces make 15, in a frame just 0.01
    // points wider than the ink.
    EXPECT_EQ(lineRanges(*tight), (std::vector<CFRange>{{0, 15}, {15, 4}}));
}

TEST(CTFramesetter, WordsWiderThanTheLineBreakBetweenCharacters) {
    const NSAttributes with = attributes(liberation(10));
    const CGFloat threeLetters = widthOf("abc", with);
    CTFrameRef laidOut = frame(framesetter("abcdefgh ij", with), {0, 0, threeLetters + 0.01, 100});
    // The long word breaks where the next letter no longer fits, into "abc", "def" and "gh" with
    // its hanging space. "ij" is a new word and moves down whole.
    EXPECT_EQ(lineRanges(*laidOut), (std::vector<CFRange>{{0, 3}, {3, 3}, {6, 3}, {9, 2}}));

    // No width at all still moves on by one character a line.
    CTFrameRef narrow = frame(framesetter("abc", with), {0, 0, 0, 100});
    // A line has to take at least one character even if it is too wide, or the layout would never
    // reach the end of the text.
    EXPECT_EQ(lineRanges(*narrow), (std::vector<CFRange>{{0, 1}, {1, 1}, {2, 1}}));

    // In this mode a word may break even where it could move down whole: "ab cdef" becomes "ab cd"
    // and "ef", while word wrapping would break before "cdef".
    NSParagraphStyle byCharacter;
    byCharacter.lineBreakMode = NSLineBreakMode::byCharWrapping;
    CTFrameRef chars = frame(framesetter("ab cdef", attributes(liberation(10), byCharacter)),
                             {0, 0, widthOf("ab cd", with) + 0.01, 100});
    EXPECT_EQ(lineRanges(*chars), (std::vector<CFRange>{{0, 5}, {5, 2}}));
}

TEST(CTFramesetter, AlignsLinesInTheFrame) {
    const CGFloat width = 200;
    // Leaves out the two spaces that end the text laid out below. Right-aligned and centred lines
    // are placed by their ink, so those spaces must not shift them to the left.
    const CGFloat ink = widthOf("Hi there", attributes(liberation()));
    struct Case {
        NSTextAlignment alignment;
        CGFloat x;
    };
    const Case cases[] = {
        {NSTextAlignment::left, 0},
        {NSTextAlignment::natural, 0},
        {NSTextAlignment::right, width - ink},
        {NSTextAlignment::center, (width - ink) / 2},
        {NSTextAlignment::justified, 0}, // the last line of a paragraph is not stretched
    };
    for (const Case& c : cases) {
        NSParagraphStyle style;
        style.alignment = c.alignment;
        CTFrameRef laidOut = frame(framesetter("Hi there  ", attributes(liberation(), style)), {0, 0, width, 100});
        ASSERT_EQ(laidOut->lines().size(), 1u);
        EXPECT_NEAR(laidOut->lineOrigins()[0].x, c.x, 1e-9) << int(c.alignment);
        EXPECT_NEAR(laidOut->lines()[0]->width - laidOut->lines()[0]->trailingWhitespaceWidth, ink, 1e-9);
    }
}

TEST(CTFramesetter, JustifiedLinesStretchTheirSpacesToTheWidth) {
    NSParagraphStyle style;
    style.alignment = NSTextAlignment::justified;
    const NSAttributes with = attributes(liberation(10), style);
    // Leaves 5 points to spare after "aa bb cc", too few for "dd", so the first line has exactly
    // these 5 points to spread over its spaces.
    const CGFloat width = widthOf("aa bb cc", with) + 5;
    CTFrameRef laidOut = frame(framesetter("aa bb cc dd\nee ff", with), {0, 0, width, 100});
    // The glyph indexes below rely on these breaks. "dd\n" ends a paragraph and "ee ff" ends the
    // text, which makes the first line the only one to be stretched.
    ASSERT_EQ(lineRanges(*laidOut), (std::vector<CFRange>{{0, 9}, {9, 3}, {12, 5}}));
    const CTLine& first = *laidOut->lines()[0];
    // The ink alone fills the width; the space that ends the line hangs beyond it.
    EXPECT_NEAR(first.width - first.trailingWhitespaceWidth, width, 1e-9);
    // The two inner spaces took 2.5 points each: "cc" starts 5 points later than unstretched.
    NSParagraphStyle left;
    CTFrameRef unstretched = frame(framesetter("aa bb cc dd", attributes(liberation(10), left)), {0, 0, width, 100});
    // Each character here has one glyph, so indexes into the text serve as glyph indexes: 6 is the
    // first "c", behind both stretched spaces, and 3 is the first "b", behind one.
    EXPECT_NEAR(first.glyphRuns[0].positions[6].x, unstretched->lines()[0]->glyphRuns[0].positions[6].x + 5, 1e-9);
    EXPECT_NEAR(first.glyphRuns[0].positions[3].x, unstretched->lines()[0]->glyphRuns[0].positions[3].x + 2.5, 1e-9);
    // Last lines of their paragraphs keep their natural width.
    EXPECT_NEAR(laidOut->lines()[1]->width - laidOut->lines()[1]->trailingWhitespaceWidth, widthOf("dd", with), 1e-9);
    EXPECT_NEAR(laidOut->lines()[2]->width, widthOf("ee ff", with), 1e-9);
}

TEST(CTFramesetter, SuggestsTheSizeOfTheLines) {
    // One line is 2355 / 2048 × 20, about 23 points high.
    const CGFloat f = lineHeightOf(20);
    struct Case {
        const char* text;
        NSParagraphStyle style;
        CGFloat height;
    };
    // Spacing goes between lines and not after the last: three lines have two gaps, which add 10
    // points.
    NSParagraphStyle spaced;
    spaced.lineSpacing = 5;
    NSParagraphStyle doubled;
    doubled.lineHeightMultiple = 2;
    // Two lines capped at half their height come to f together.
    NSParagraphStyle capped;
    capped.maximumLineHeight = f / 2;
    NSParagraphStyle overlapping; // as text with a line height of 0 asks: lines on one baseline
    overlapping.lineSpacing = -f;
    overlapping.maximumLineHeight = f;
    NSParagraphStyle upwards; // the next line never starts above the one before
    // A line height of f with this spacing would step up by 2 × f. The step is held at 0, so both
    // lines share one baseline and the height stays f.
    upwards.lineSpacing = -3 * f;
    // NaN, infinity and a negative maximum count as not set, so two lines keep the plain height of
    // 2 × f.
    NSParagraphStyle nonsense;
    nonsense.lineSpacing = std::numeric_limits<CGFloat>::quiet_NaN();
    nonsense.lineHeightMultiple = std::numeric_limits<CGFloat>::infinity();
    nonsense.maximumLineHeight = -4;
    const Case cases[] = {
        {"Hello", {}, f},
        {"Hello   ", {}, f},
        {"a\nb", {}, 2 * f},
        {"a\nb\nc", spaced, 3 * f + 10},
        {"a\nb", doubled, 4 * f},
        {"a\nb", capped, f},
        {"a\nb\nc", overlapping, f},
        {"a\nb", upwards, f},
        {"a\nb", nonsense, 2 * f},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        // Starts as a range that is wrong for every case, so a call that left it unwritten would
        // fail, even for the empty text, where {0, 0} is expected.
        CFRange fit{-1, -1};
        CGSize size = CTFramesetterSuggestFrameSizeWithConstraints(framesetter(c.text, attributes(liberation(), c.style)),
                                                                   {0, 0}, {kUnlimited, kUnlimited}, &fit);
        EXPECT_NEAR(size.height, c.height, 1e-9) << c.text;
        // All these texts are ASCII, so their size in bytes is also their number of characters.
        EXPECT_EQ(fit, (CFRange{0, CFIndex(std::string_view(c.text).size())})) << c.text;
    }
    // The width leaves trailing white space out.
    EXPECT_NEAR(widthOf("Hello   ", attributes(liberation())), widthOf("Hello", attributes(liberation())), 1e-9);
    // Bare advances add up to the width only where no pair is kerned and no ligature forms, as in
    // "Hello". For "AV" the sum would be too large.
    EXPECT_NEAR(widthOf("Hello", attributes(liberation())),
                [] {
                    CTFontRef font = liberation();
                    CGFloat sum = 0;
                    for (char c : std::string("Hello")) {
                        sum += font->advance(font->glyph(static_cast<char32_t>(c))).width;
                    }
                    return sum;
                }(),
                1e-9);
}

TEST(CTFramesetter, SuggestionsStopAtTheHeightConstraint) {
    const CGFloat f = lineHeightOf(20);
    CTFramesetterRef setter = framesetter("one\ntwo\nthree", attributes(liberation()));
    CFRange fit;
    // Only whole lines count: 2.5 × f holds two of them, "one\n" and "two\n", which are 8
    // characters.
    CGSize size = CTFramesetterSuggestFrameSizeWithConstraints(setter, {0, 0}, {kUnlimited, 2.5 * f}, &fit);
    EXPECT_NEAR(size.height, 2 * f, 1e-9);
    EXPECT_EQ(fit, (CFRange{0, 8}));
    // The width is that of the lines that fit; "three" is left out and must not widen it.
    EXPECT_NEAR(size.width, std::max(widthOf("one", attributes(liberation())), widthOf("two", attributes(liberation()))),
                1e-9);
    // A range from the middle lays out from there; a length of 0 runs to the end.
    size = CTFramesetterSuggestFrameSizeWithConstraints(setter, {4, 0}, {kUnlimited, kUnlimited}, &fit);
    EXPECT_NEAR(size.height, 2 * f, 1e-9);
    // From character 4 on, "two\nthree" has 9 characters on two lines. The range reported starts
    // where the layout started, not at 0.
    EXPECT_EQ(fit, (CFRange{4, 9}));
    size = CTFramesetterSuggestFrameSizeWithConstraints(setter, {4, 2}, {kUnlimited, kUnlimited}, &fit);
    EXPECT_EQ(fit, (CFRange{4, 2}));
}

TEST(CTFramesetter, PlacesLineOriginsFromTheTopOfThePath) {
    const CGFloat f = lineHeightOf(20);
    // About 18.1 points, the distance from the top of the first line down to its baseline.
    const CGFloat ascent = 1854.0 / 2048 * 20;
    CTFrameRef laidOut = frame(framesetter("a\nb\nc", attributes(liberation())), {10, 20, 100, 2.5 * f});
    ASSERT_EQ(laidOut->lines().size(), 2u); // the third line does not fit
    EXPECT_EQ(laidOut->bounds(), (CGRect{10, 20, 100, 2.5 * f}));
    // Origins are relative to the lower left corner of the path's box, with y upwards: the box
    // starts at y = 20, but that 20 does not appear here. Each further baseline lies f lower.
    EXPECT_NEAR(laidOut->lineOrigins()[0].y, 2.5 * f - ascent, 1e-9);
    EXPECT_NEAR(laidOut->lineOrigins()[1].y, 1.5 * f - ascent, 1e-9);
    // The range covers "a\nb\n", so a caller can continue with the rest of the text from character
    // 4.
    EXPECT_EQ(laidOut->visibleStringRange(), (CFRange{0, 4}));

    // A frame exactly as high as the suggestion holds every line.
    CTFramesetterRef setter = framesetter("a\nb\nc", attributes(liberation()));
    CGSize size = CTFramesetterSuggestFrameSizeWithConstraints(setter, {0, 0}, {kUnlimited, kUnlimited});
    // The suggested height is the sum of the three lines with nothing to spare, so rounding in
    // that sum must not drop the last line.
    EXPECT_EQ(frame(setter, {0, 0, size.width, size.height})->lines().size(), 3u);
}

TEST(CTFramesetter, AFrameOfTheSuggestedSizeKeepsTheSuggestedLines) {
    NSAttributes tracked = attributes(liberation(13));
    // 0.1 has no exact binary form, so widths summed with this tracking are rounded.
    tracked[NSKernAttributeName] = CGFloat(0.1);
    for (const char* text : {"Hello world, this is fine", "AVAVA WAVE, Tavelo; x", "one two\nthree four five"}) {
        for (const NSAttributes& with : {attributes(liberation(13)), attributes(dejaVu(7.3)), tracked}) {
            CTFramesetterRef setter = framesetter(text, with);
            CGSize size = CTFramesetterSuggestFrameSizeWithConstraints(setter, {0, 0}, {kUnlimited, kUnlimited});
            // The path's box is computed from its corners, which may round its size.
            for (CGPoint origin : {CGPoint{0, 0}, CGPoint{0.1, 0.3}, CGPoint{-7.7, 1e3 / 3}}) {
                // With an origin such as 0.1, the box's right edge minus its left edge can come
                // out slightly below the width asked for. A strict comparison with the line's
                // width would then wrap the last word.
                CTFrameRef laidOut = frame(setter, {origin.x, origin.y, size.width, size.height});
                // One line for each paragraph, as in the suggestion. An extra line would mean that
                // a word wrapped, a missing one that the height was taken as too small.
                EXPECT_EQ(laidOut->lines().size(),
                          std::string_view(text).find('\n') == std::string_view::npos ? 1u : 2u)
                    << text << " at " << origin.x << "," << origin.y;
            }
        }
    }
}

TEST(CTFramesetter, TrackingFollowsEveryCharacterAndTurnsKerningOff) {
    NSAttributes plain = attributes(liberation());
    NSAttributes unkerned = plain;
    // A kern of 0 differs from no kern attribute: without it the font's own kerning applies, with
    // 0 it is off. That makes this the base for comparing tracked text, which is not kerned
    // either.
    unkerned[NSKernAttributeName] = CGFloat(0);
    NSAttributes tracked = plain;
    tracked[NSKernAttributeName] = CGFloat(3);
    // Liberation Sans kerns "AV".
    EXPECT_LT(widthOf("AV", plain), widthOf("AV", unkerned) - 1);
    // The last character is tracked as well: three characters at 3 points each make 9, where gaps
    // alone would make 6.
    EXPECT_NEAR(widthOf("AVA", tracked), widthOf("AVA", unkerned) + 9, 1e-9);
    EXPECT_NEAR(widthOf("abc", tracked), widthOf("abc", unkerned) + 9, 1e-9);
    // A character beyond the basic plane counts once.
    EXPECT_NEAR(widthOf("a\xf0\x9d\x90\x80", tracked), widthOf("a\xf0\x9d\x90\x80", unkerned) + 6, 1e-9);
}

TEST(CTFramesetter, LigaturesAsTheAttributeAsks) {
    struct Case {
        std::optional<CGFloat> ligature;
        std::size_t glyphs;
    };
    // DejaVu Sans joins "fi" into one glyph by default.
    const Case cases[] = {{std::nullopt, 1}, {1, 1}, {0, 2}, {2, 1}};
    for (const Case& c : cases) {
        NSAttributes with = attributes(dejaVu());
        // With no value the attribute is left out altogether, which tests the default; the failure
        // message shows -1 for that case.
        if (c.ligature) {
            with[NSLigatureAttributeName] = *c.ligature;
        }
        CTFrameRef laidOut = frame(framesetter("fi", with), {0, 0, 100, 100});
        ASSERT_EQ(laidOut->lines().size(), 1u);
        EXPECT_EQ(glyphCount(*laidOut->lines()[0]), c.glyphs) << (c.ligature ? *c.ligature : -1);
    }
}

TEST(CTFramesetter, CharactersTheFontLacksComeFromAFallbackFont) {
    // Five characters: "a", the snowman U+2603, the combining accent U+0301, a space and "b".
    CTFrameRef laidOut = frame(framesetter("a\xe2\x98\x83\xcc\x81 b", attributes(liberation())), {0, 0, 500, 100});
    ASSERT_EQ(laidOut->lines().size(), 1u);
    const auto& runs = laidOut->lines()[0]->glyphRuns;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].font->face(), liberation()->face());
    // The snowman and the accent on it are drawn by DejaVu Sans; the space goes back to the font.
    EXPECT_EQ(runs[1].font->face(), dejaVu()->face());
    // The accent must stay in one run with its base character, even if the first font had a glyph
    // for it, since a mark is positioned by the font that draws its base.
    EXPECT_EQ(runs[1].stringRange, (CFRange{1, 2}));
    EXPECT_EQ(runs[2].font->face(), liberation()->face());
    EXPECT_EQ(runs[2].stringRange, (CFRange{3, 2}));
    // Positions count from the start of the line and not of the run, so the second run begins
    // after the "a".
    EXPECT_GT(runs[1].positions[0].x, 0);
    // The line is as tall as its tallest font.
    EXPECT_NEAR(laidOut->lines()[0]->ascent, std::max(liberation()->ascent(), dejaVu()->ascent()), 1e-9);
}

// Hebrew in DejaVu Sans: alef, bet, gimel.
constexpr const char* kAlefBetGimel = "\xd7\x90\xd7\x91\xd7\x92";

TEST(CTFramesetter, RightToLeftTextRunsRightToLeftAndAlignsRightNaturally) {
    const CTFontRef font = dejaVu();
    CTFrameRef laidOut = frame(framesetter(kAlefBetGimel, attributes(font)), {0, 0, 200, 100});
    ASSERT_EQ(laidOut->lines().size(), 1u);
    const CTLine& line = *laidOut->lines()[0];
    ASSERT_EQ(line.glyphRuns.size(), 1u);
    const CTRun& run = line.glyphRuns[0];
    // Glyphs are stored from left to right as drawn, so the last letter of the word, gimel, comes
    // first, and the positions still grow.
    EXPECT_EQ(run.glyphs, (std::vector<CGGlyph>{font->glyph(0x5D2), font->glyph(0x5D1), font->glyph(0x5D0)}));
    EXPECT_LT(run.positions[0].x, run.positions[1].x);
    EXPECT_LT(run.positions[1].x, run.positions[2].x);
    // No alignment is set: the natural one follows the direction of the paragraph, so the line
    // ends at the right edge of 200.
    EXPECT_NEAR(laidOut->lineOrigins()[0].x, 200 - line.width, 1e-9);

    NSParagraphStyle left;
    left.alignment = NSTextAlignment::left;
    // An explicit left alignment wins over the direction of the text.
    EXPECT_EQ(frame(framesetter(kAlefBetGimel, attributes(font, left)), {0, 0, 200, 100})->lineOrigins()[0].x, 0);
}

TEST(CTFramesetter, MixedDirectionsAreOrderedAsRead) {
    const CTFontRef font = dejaVu();
    // Left-to-right paragraph: the Hebrew word sits in place, its letters reversed.
    CTFrameRef ltr = frame(framesetter(std::string("ab ") + kAlefBetGimel + " cd", attributes(font)), {0, 0, 500, 100});
    ASSERT_EQ(ltr->lines().size(), 1u);
    const auto& runs = ltr->lines()[0]->glyphRuns;
    // Runs also come from left to right. The spaces on both sides of the Hebrew word take the
    // paragraph's direction and so belong to the Latin runs, "ab " and " cd".
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].stringRange, (CFRange{0, 3}));
    EXPECT_EQ(runs[1].stringRange, (CFRange{3, 3}));
    EXPECT_EQ(runs[1].glyphs.front(), font->glyph(0x5D2));
    EXPECT_EQ(runs[2].stringRange, (CFRange{6, 3}));
    // A Hebrew word inside does not change the natural alignment, because the paragraph starts
    // with a Latin letter.
    EXPECT_EQ(ltr->lineOrigins()[0].x, 0);

    // Right-to-left paragraph (its first strong letter is Hebrew): the Latin word comes first
    // from the left, then the space, then the Hebrew letters from the last to the first.
    CTFrameRef rtl = frame(framesetter("\xd7\x90\xd7\x91 cd", attributes(font)), {0, 0, 500, 100});
    const auto& mixed = rtl->lines()[0]->glyphRuns;
    ASSERT_EQ(mixed.size(), 2u);
    // Runs are in visual order and not in that of the string: the first one starts at character 3.
    EXPECT_EQ(mixed[0].stringRange, (CFRange{3, 2}));
    EXPECT_EQ(mixed[0].glyphs, (std::vector<CGGlyph>{font->glyph(U'c'), font->glyph(U'd')}));
    // The space lies between two directions and takes that of the paragraph, right to left. It
    // joins the Hebrew run and is its leftmost glyph.
    EXPECT_EQ(mixed[1].stringRange, (CFRange{0, 3}));
    EXPECT_EQ(mixed[1].glyphs, (std::vector<CGGlyph>{font->glyph(U' '), font->glyph(0x5D1), font->glyph(0x5D0)}));
    EXPECT_LT(mixed[0].positions.back().x, mixed[1].positions.front().x);
}

TEST(CTFramesetter, RightToLeftLinesHangTheirTrailingSpaceOnTheLeft) {
    const NSAttributes with = attributes(dejaVu(10));
    const std::string text = std::string(kAlefBetGimel) + " " + kAlefBetGimel;
    // One word fits with 1 point to spare, so the second goes to a line of its own.
    const CGFloat width = widthOf(kAlefBetGimel, with) + 1;
    CTFrameRef laidOut = frame(framesetter(text, with), {0, 0, width, 100});
    ASSERT_EQ(lineRanges(*laidOut), (std::vector<CFRange>{{0, 4}, {4, 3}}));
    const CTLine& first = *laidOut->lines()[0];
    // The line's width includes the hanging space, so its origin is at the left end of that space
    // and may lie outside the frame, at a negative x.
    EXPECT_GT(first.trailingWhitespaceWidth, 0);
    EXPECT_EQ(first.glyphRuns[0].glyphs.front(), dejaVu(10)->glyph(U' '));
    // The ink ends at the right edge; the space lies left of it.
    EXPECT_NEAR(laidOut->lineOrigins()[0].x + first.width, width, 1e-9);
    // This line has no trailing space, yet its right edge is the same, so the hanging space did
    // not move the ink of the first line.
    EXPECT_NEAR(laidOut->lineOrigins()[1].x + laidOut->lines()[1]->width, width, 1e-9);
}

TEST(CTFramesetter, BadInputGivesDefinedLayouts) {
    const NSAttributes with = attributes(liberation());
    // Lone surrogates are drawn as replacement characters.
    auto surrogates = std::make_shared<const NSAttributedString>(std::u16string(u"a\xD800" u"b\xDC00"), with);
    CTFrameRef laidOut = CTFramesetterCreateFrame(CTFramesetterCreateWithAttributedString(surrogates), {0, 0},
                                                  CGPath::make({0, 0, 500, 100}));
    ASSERT_EQ(laidOut->lines().size(), 1u);
    // Each lone surrogate makes one glyph of its own, beside those of "a" and "b".
    EXPECT_EQ(glyphCount(*laidOut->lines()[0]), 4u);
    // Liberation Sans has no U+FFFD: a fallback font draws it, no glyph is the missing glyph.
    for (const CTRun& run : laidOut->lines()[0]->glyphRuns) {
        for (CGGlyph glyph : run.glyphs) {
            EXPECT_NE(glyph, 0) << run.font->filePath();
        }
    }

    CTFramesetterRef setter = framesetter("some text", with);
    const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    struct Case {
        CFRange range;
        CGSize constraints;
        CFRange fit;
    };
    // "some text" has 9 characters. A start past the end becomes {9, 0}; a start of -3 becomes 0
    // and the length of 2 stays; a negative length runs to the end, like 0. NaN constraints and a
    // negative width still take in the whole text, while a negative height has room for no line,
    // so nothing fits.
    const Case cases[] = {
        {{100, 5}, {kUnlimited, kUnlimited}, {9, 0}},
        {{-3, 2}, {kUnlimited, kUnlimited}, {0, 2}},
        {{2, -7}, {kUnlimited, kUnlimited}, {2, 7}},
        {{0, 0}, {nan, nan}, {0, 9}},
        {{0, 0}, {-5, kUnlimited}, {0, 9}},
        {{0, 0}, {kUnlimited, -5}, {0, 0}},
    };
    for (const Case& c : cases) {
        CFRange fit;
        CGSize size = CTFramesetterSuggestFrameSizeWithConstraints(setter, c.range, c.constraints, &fit);
        EXPECT_EQ(fit, c.fit) << c.range.location << "," << c.range.length;
        // Neither NaN nor an unbounded value from the constraints may reach a caller's arithmetic.
        EXPECT_TRUE(std::isfinite(size.width) && std::isfinite(size.height));
    }
    // A null string gives a null framesetter. That in turn is accepted below: it has size zero and
    // still makes a frame, one without lines, so the calls can be chained without a check in
    // between.
    EXPECT_EQ(CTFramesetterCreateWithAttributedString(nullptr), nullptr);
    EXPECT_EQ(CTFramesetterSuggestFrameSizeWithConstraints(nullptr, {0, 0}, {10, 10}), CGSize::zero());
    EXPECT_TRUE(CTFramesetterCreateFrame(setter, {0, 0}, nullptr)->lines().empty());
    // A path without elements encloses no area, so it is treated like no path.
    EXPECT_TRUE(CTFramesetterCreateFrame(setter, {0, 0}, std::make_shared<const CGPath>())->lines().empty());
    EXPECT_TRUE(CTFramesetterCreateFrame(nullptr, {0, 0}, CGPath::make({0, 0, 9, 9}))->lines().empty());

    // Without a font attribute the text is set in the default font.
    CTFrameRef plain = frame(framesetter("x", {}), {0, 0, 100, 100});
    // This text has no paragraph style either, so the layout has to do with defaults alone.
    ASSERT_EQ(plain->lines().size(), 1u);
    EXPECT_EQ(plain->lines()[0]->glyphRuns[0].font->size(), CTFontDefaultSize);
}

} // namespace
} // namespace tavelo
