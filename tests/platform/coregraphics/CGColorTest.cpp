/*
 * Checks colour spaces and the colours built from them: creation, equality, conversion and printed
 * form. A space fixes how many components a colour must carry, and creation or conversion answers
 * null when the space is missing. Comparisons go by value, so separately created objects can still
 * be equal.
 */
#include "platform/coregraphics/CGColor.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>
#include <vector>

namespace tavelo {
namespace {

TEST(CGColorSpaceTest, EqualityIsByName) {
    const CGColorSpaceRef a = CGColorSpaceCreateDeviceRGB();
    const CGColorSpaceRef b = CGColorSpaceCreateDeviceRGB();
    // The handles differ because each call gives its own object, so comparing refs directly is no
    // test for the same space.
    EXPECT_NE(a, b);
    EXPECT_TRUE(CGColorSpaceEqualToColorSpace(a, b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(CGColorSpaceEqualToColorSpace(a, CGColorSpace::named(CGColorSpace::sRGB)));
    EXPECT_FALSE(CGColorSpaceEqualToColorSpace(a, nullptr));
    EXPECT_EQ(CGColorSpaceCreateDeviceGray()->numberOfComponents(), 1u);
    EXPECT_EQ(a->numberOfComponents(), 3u);
    EXPECT_EQ(CGColorSpace::named("kCGColorSpaceAdobeRGB1998"), nullptr);
}

TEST(CGColorTest, CreationChecksTheComponentCount) {
    const CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
    const CGColorSpaceRef gray = CGColorSpaceCreateDeviceGray();
    struct Case {
        CGColorSpaceRef space;
        std::vector<CGFloat> components;
        bool made;
    };
    // A colour needs its space's components plus one for alpha: 3 + 1 = 4 for RGB, 1 + 1 = 2 for
    // gray. A missing alpha is refused, not filled in.
    const Case cases[] = {
        {rgb, {1, 0, 0, 1}, true}, {rgb, {1, 0, 0}, false}, {rgb, {1, 0, 0, 1, 1}, false},
        {rgb, {}, false},          {gray, {0.5, 1}, true},  {gray, {0.5, 0.5, 0.5, 1}, false},
        {nullptr, {1, 0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        const CGColorRef color = CGColorCreate(c.space, c.components);
        EXPECT_EQ(color != nullptr, c.made) << c.components.size() << " components";
        if (color) {
            EXPECT_EQ(color->components(), c.components);
            EXPECT_EQ(color->numberOfComponents(), c.components.size());
            EXPECT_EQ(color->alpha(), c.components.back());
        }
    }
}

TEST(CGColorTest, Equality) {
    const CGFloat red[] = {1, 0, 0, 1};
    const CGFloat nan[] = {std::numeric_limits<CGFloat>::quiet_NaN(), 0, 0, 1};
    const CGColorRef a = CGColorCreate(CGColorSpaceCreateDeviceRGB(), red);
    EXPECT_TRUE(CGColorEqualToColor(a, CGColorCreate(CGColorSpaceCreateDeviceRGB(), red)));
    // Same numbers, different space: unequal, even though conversion between these two spaces
    // leaves the components unchanged.
    EXPECT_FALSE(CGColorEqualToColor(a, CGColorCreate(CGColorSpace::named(CGColorSpace::sRGB), red)));
    EXPECT_FALSE(CGColorEqualToColor(a, nullptr));
    const CGColorRef n = CGColorCreate(CGColorSpaceCreateDeviceRGB(), nan);
    // NaN differs from itself, so an identity shortcut in the comparison would break this.
    EXPECT_FALSE(CGColorEqualToColor(n, n));
}

TEST(CGColorTest, Conversion) {
    const CGFloat orange[] = {1, 0.5, 0, 0.25};
    const CGColorRef color = CGColorCreate(CGColorSpaceCreateDeviceRGB(), orange);
    const CGColorRef srgb = color->converted(CGColorSpace::named(CGColorSpace::sRGB));
    ASSERT_TRUE(srgb);
    EXPECT_EQ(srgb->components(), color->components());
    const CGColorRef gray = color->converted(CGColorSpaceCreateDeviceGray());
    ASSERT_TRUE(gray);
    ASSERT_EQ(gray->numberOfComponents(), 2u);
    // Weighted sum of red 1 and green 0.5, about 0.5702; blue is 0 and adds nothing. Alpha stays
    // out of the sum.
    EXPECT_NEAR(gray->components()[0], 0.2126 + 0.5 * 0.7152, 1e-12);
    EXPECT_EQ(gray->alpha(), 0.25);
    const CGColorRef back = gray->converted(CGColorSpaceCreateDeviceRGB());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->numberOfComponents(), 4u);
    // Going back cannot restore the orange: green now holds the gray level, not 0.5.
    EXPECT_EQ(back->components()[1], gray->components()[0]);
    EXPECT_EQ(color->converted(nullptr), nullptr);
}

TEST(CGColorTest, Description) {
    const CGFloat c[] = {1, 0.5, 0, 1};
    EXPECT_EQ(CGColorCreate(CGColorSpaceCreateDeviceRGB(), c)->description(),
              "CGColor(kCGColorSpaceDeviceRGB; 1, 0.5, 0, 1)");
}

} // namespace
} // namespace tavelo
