/*
 * Checks font lookup, metrics, glyph outlines and per-character fallback against real font files,
 * so the DejaVu and Liberation fonts must be installed for the tests to pass. Lookups by name go
 * through CTFontCreateWithName; tests that need a file or face index of their own construct a
 * CTFont directly. A character is first turned into a glyph number by glyph(), which advance() and
 * path() then take. Expected metrics are the font's own integers times size / units per em and
 * hold for one file only, so the tests that use them first assert the file's name.
 */
#include "platform/coretext/CTFont.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>

namespace tavelo {
namespace {

TEST(CTFont, FindsInstalledFontsByFamilyOrPostScriptName) {
    struct Case {
        const char* name;
        const char* family;
    };
    // The last two rows ask by PostScript name and expect the family, so a font that merely echoed
    // the name it was asked for would fail.
    const Case cases[] = {
        {"DejaVu Sans", "DejaVu Sans"},
        {"Liberation Serif", "Liberation Serif"},
        {"LiberationMono", "Liberation Mono"},
        {"DejaVuSans-Bold", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        CTFontRef font = CTFontCreateWithName(c.name, 10);
        EXPECT_EQ(font->familyName(), c.family) << c.name;
        EXPECT_TRUE(std::filesystem::is_regular_file(font->filePath())) << c.name;
    }
    // The bold face itself must be found: the regular one would pass the family check in the loop
    // as well.
    EXPECT_EQ(CTFontCreateWithName("DejaVuSans-Bold", 10)->postScriptName(), "DejaVuSans-Bold");
}

TEST(CTFont, SubstitutesForUnknownNames) {
    // The length of 16 keeps the NUL and "junk" in the last name; without it the string would end
    // after "DejaVu Sans".
    for (std::string name : {std::string("No Such Family 4711"), std::string(), std::string(100000, 'x'),
                             std::string("DejaVu Sans\0junk", 16)}) {
        CTFontRef font = CTFontCreateWithName(name, 10);
        // The message gives the length only, as one of the names is 100,000 characters long.
        EXPECT_TRUE(std::filesystem::is_regular_file(font->filePath())) << name.size();
        EXPECT_FALSE(font->familyName().empty());
    }
    // The NUL ends the name as fontconfig sees it.
    EXPECT_EQ(CTFontCreateWithName(std::string("DejaVu Sans\0junk", 16), 10)->familyName(), "DejaVu Sans");
    EXPECT_EQ(CTFontCreateWithName("No Such Family 4711", 10)->familyName(), "Liberation Sans");
}

TEST(CTFont, SizeZeroIsTheDefaultSize) {
    EXPECT_EQ(CTFontCreateWithName("DejaVu Sans", 0)->size(), CTFontDefaultSize);
    EXPECT_EQ(CTFontCreateWithName("DejaVu Sans", 7.5)->size(), 7.5);
}

} // namespace
} // namespace tavelo

namespace tavelo {
namespace {

// The size is tested first because the subtraction would wrap round for a text shorter than the
// suffix, and compare would then throw std::out_of_range.
bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// LiberationSans-Regular.ttf: 2048 units per em, ascender 1854, descender 434, line gap 67,
// cap height 1409, x-height 1082; "H" advances 1479 units.
TEST(CTFont, MetricsScaleFromFontUnits) {
    CTFontRef font = CTFontCreateWithName("Liberation Sans", 20);
    // The numbers below belong to this one file, so the test stops here if the lookup lands on
    // another.
    ASSERT_TRUE(endsWith(font->filePath(), "LiberationSans-Regular.ttf")) << font->filePath();
    // One font unit is 20 / 2048 = 0.009765625 points, so the ascender of 1854 units becomes about
    // 18.1 points.
    const CGFloat scale = 20.0 / 2048;
    EXPECT_EQ(font->unitsPerEm(), 2048u);
    EXPECT_DOUBLE_EQ(font->ascent(), 1854 * scale);
    // The descent is a positive distance, although it lies below the baseline.
    EXPECT_DOUBLE_EQ(font->descent(), 434 * scale);
    EXPECT_DOUBLE_EQ(font->leading(), 67 * scale);
    EXPECT_DOUBLE_EQ(font->capHeight(), 1409 * scale);
    EXPECT_DOUBLE_EQ(font->xHeight(), 1082 * scale);
    EXPECT_DOUBLE_EQ(font->advance(font->glyph(U'H')).width, 1479 * scale);
}

// DejaVuSans.ttf: 2048 units per em, ascender 1901, descender 483, no line gap; its OS/2 table
// (version 1) has no cap or x-height, so they are the tops of "H" (1493) and "x" (1120).
TEST(CTFont, CapAndXHeightsFromOutlinesWhereTheFontGivesNone) {
    CTFontRef font = CTFontCreateWithName("DejaVu Sans", 10);
    ASSERT_TRUE(endsWith(font->filePath(), "DejaVuSans.ttf")) << font->filePath();
    // At this size the 1493 units of "H" make about 7.29 points.
    const CGFloat scale = 10.0 / 2048;
    EXPECT_DOUBLE_EQ(font->ascent(), 1901 * scale);
    EXPECT_DOUBLE_EQ(font->descent(), 483 * scale);
    EXPECT_DOUBLE_EQ(font->leading(), 0);
    EXPECT_DOUBLE_EQ(font->capHeight(), 1493 * scale);
    EXPECT_DOUBLE_EQ(font->xHeight(), 1120 * scale);
}

TEST(CTFont, GlyphOutlinesArePathsInPointsWithTheBaselineAtZero) {
    CTFontRef font = CTFontCreateWithName("Liberation Sans", 20);
    CGPathRef h = font->path(font->glyph(U'H'));
    ASSERT_FALSE(h->isEmpty());
    // An "H" stands on the baseline and defines the cap height, so with y upwards its box runs
    // from 0 to 1409 × 20 / 2048, about 13.76 points.
    CGRect box = h->pathBoundingBox();
    EXPECT_NEAR(box.minY(), 0, 1e-9);
    EXPECT_NEAR(box.maxY(), font->capHeight(), 1e-9);
    // Every contour is closed, so strokes join all round.
    EXPECT_EQ(h->elements().back().type, CGPathElementType::closeSubpath);

    // The transform works in points, on the scaled outline: the box moves by exactly 5 and 7.
    CGRect moved = font->path(font->glyph(U'H'), CGAffineTransform::translation(5, 7))->pathBoundingBox();
    EXPECT_NEAR(moved.minX(), box.minX() + 5, 1e-9);
    EXPECT_NEAR(moved.minY(), 7, 1e-9);

    // "g" reaches below the baseline.
    EXPECT_LT(font->path(font->glyph(U'g'))->pathBoundingBox().minY(), 0);
    // A space has no ink, so an empty path is a normal answer and not just a sign of failure.
    EXPECT_TRUE(font->path(font->glyph(U' '))->isEmpty());
    EXPECT_EQ(font->glyph(0x2603), 0); // no snowman in Liberation Sans
}

TEST(CTFont, BadSizesGetDefinedSizes) {
    struct Case {
        CGFloat asked;
        CGFloat size;
    };
    // Zero, negative, NaN and infinite sizes fall back to the default, a finite size that is too
    // large is capped instead, and a small positive one is kept.
    const Case cases[] = {
        {0, CTFontDefaultSize},
        {-3, CTFontDefaultSize},
        {std::numeric_limits<CGFloat>::quiet_NaN(), CTFontDefaultSize},
        {std::numeric_limits<CGFloat>::infinity(), CTFontDefaultSize},
        {1e300, kCTFontMaximumSize},
        {kCTFontMaximumSize, kCTFontMaximumSize},
        {0.25, 0.25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTFontCreateWithName("DejaVu Sans", c.asked)->size(), c.size) << c.asked;
        // The same rule must hold for a font constructed directly, past the lookup by name.
        EXPECT_EQ(CTFont("x", "x", c.asked, "", 0).size(), c.size) << c.asked;
    }
    // The largest size still gives finite outlines.
    CTFontRef huge = CTFontCreateWithName("DejaVu Sans", 1e300);
    EXPECT_TRUE(std::isfinite(huge->path(huge->glyph(U'W'))->pathBoundingBox().width()));
}

TEST(CTFont, UnreadableFilesGiveFontsWithoutGlyphs) {
    // The first path does not exist; the second is a readable file that is no font.
    for (const char* path : {"/nonexistent/font.ttf", TAVELO_SOURCE_DIR "/CMakeLists.txt"}) {
        CTFont font("x", "x", 10, path, 0);
        EXPECT_EQ(font.face(), nullptr) << path;
        EXPECT_EQ(font.ascent(), 0);
        EXPECT_EQ(font.unitsPerEm(), 0u);
        EXPECT_EQ(font.glyph(U'a'), 0);
        // No glyph() call gave out this number: path() has to cope with it although there is no
        // face.
        EXPECT_TRUE(font.path(1)->isEmpty());
    }
    // A face index the file does not have.
    CTFontRef real = CTFontCreateWithName("DejaVu Sans", 10);
    EXPECT_EQ(CTFont("x", "x", 10, real->filePath(), 7).face(), nullptr);
    EXPECT_EQ(CTFont("x", "x", 10, real->filePath(), -1).face(), nullptr);
}

// The face must not depend on the size: whatever one font changed in the shared face would show in
// the others.
TEST(CTFont, FontsOfOneFileShareTheirFace) {
    CTFontRef a = CTFontCreateWithName("DejaVu Sans", 10);
    CTFontRef b = CTFontCreateWithName("DejaVu Sans", 30);
    EXPECT_EQ(a->face(), b->face());
    EXPECT_NE(a->face(), CTFontCreateWithName("Liberation Sans", 10)->face());
}

TEST(CTFont, FallsBackPerCharacter) {
    CTFontRef liberation = CTFontCreateWithName("Liberation Sans", 14);
    // A font that has the character, or is given no character at all, is itself the answer.
    EXPECT_EQ(CTFontCreateForString(liberation, u"a"), liberation);
    EXPECT_EQ(CTFontCreateForString(liberation, u""), liberation);

    // Liberation Sans has the letters that follow but not the snowman, and that alone calls for
    // another font.
    CTFontRef snowman = CTFontCreateForString(liberation, u"\u2603 and more");
    EXPECT_TRUE(endsWith(snowman->filePath(), "DejaVuSans.ttf")) << snowman->filePath();
    // The fallback takes over the size of the font it stands in for.
    EXPECT_EQ(snowman->size(), 14);
    EXPECT_NE(snowman->glyph(0x2603), 0);

    // A lone surrogate stands for U+FFFD, which Liberation Sans lacks.
    CTFontRef replacement = CTFontCreateForString(liberation, std::u16string(1, char16_t(0xD800)));
    // Which file is chosen is left open; it only has to have a glyph for U+FFFD.
    EXPECT_NE(replacement->glyph(0xFFFD), 0) << replacement->filePath();

    // Nothing installed draws a private-use character: the font itself answers.
    EXPECT_EQ(CTFontCreateForString(liberation, u"\U0010FFFD"), liberation);
}

} // namespace
} // namespace tavelo
