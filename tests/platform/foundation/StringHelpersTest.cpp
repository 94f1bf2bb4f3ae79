/*
 * Tests the string helpers for trimming and changing case, and a scanner that reads hexadecimal
 * numbers and keeps its position in the text.
 */
#include "platform/foundation/StringHelpers.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/Scanner.hpp"

namespace tavelo {
namespace {

TEST(StringHelpers, TrimsUnicodeWhiteSpaceAndLineBreaks) {
    EXPECT_EQ(trimmingWhitespaceAndNewlines(" \t\r\n #ff8000 \n"), "#ff8000");
    EXPECT_EQ(trimmingWhitespaceAndNewlines("\u00a0\u2028x y\u3000"), "x y");
    EXPECT_EQ(trimmingWhitespaceAndNewlines(" \n "), "");
    EXPECT_EQ(trimmingWhitespaceAndNewlines("é"), "é");
    // Broken or overlong UTF-8 is not white space.
    EXPECT_EQ(trimmingWhitespaceAndNewlines("\xc0\xa0x\xe2\x80"), "\xc0\xa0x\xe2\x80");
    // Only the ASCII letters change case; "é" stays as it is.
    EXPECT_EQ(uppercased("#ff80aZ é"), "#FF80AZ é");
    EXPECT_EQ(lowercased("Reduced Motion"), "reduced motion");
}

TEST(Scanner, ScansHexLikeThePlatform) {
    // The location is where scanning stopped. "0X" has no digit after the prefix, so only its zero
    // is read. Too many digits give the maximum value but are all consumed. A failed scan keeps
    // the 7 set beforehand and goes back to location 0, even past skipped spaces.
    const struct {
        const char* text;
        bool scanned;
        std::uint64_t value;
        std::size_t location;
    } cases[] = {
        {"FF8000", true, 0xFF8000, 6},
        {"  0x1aG", true, 0x1A, 6},
        {"0X", true, 0, 1},
        {"ffffffffffffffffff", true, UINT64_MAX, 18},
        {"", false, 7, 0},
        {"  #FF", false, 7, 0},
        {"-1", false, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Scanner scanner(c.text);
        std::uint64_t value = 7;
        EXPECT_EQ(scanner.scanHexLongLong(value), c.scanned);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(scanner.scanLocation(), c.location);
    }
    Scanner scanner("ab ");
    std::uint64_t value = 0;
    EXPECT_TRUE(scanner.scanHexLongLong(value));
    // The scanner stands before the trailing space, which does not count as remaining text.
    EXPECT_TRUE(scanner.isAtEnd());
}

} // namespace
} // namespace tavelo
