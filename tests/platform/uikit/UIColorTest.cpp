/*
 * Checks that a UIColor gives back its components and its CGColor, whether it was made from RGBA,
 * from a grey level with alpha, or from an existing CGColor.
 */
#include "platform/uikit/UIColor.hpp"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(UIColorTest, ComponentsAndCGColor) {
    const UIColorRef color = UIColor::make(1, 0.5, 0.25, 0.75);
    CGFloat r = 0, g = 0, b = 0, a = 0;
    EXPECT_TRUE(color->getRed(r, g, b, a));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 0.5);
    EXPECT_EQ(b, 0.25);
    EXPECT_EQ(a, 0.75);
    ASSERT_TRUE(color->cgColor());
    EXPECT_EQ(color->cgColor()->components(), (std::vector<CGFloat>{1, 0.5, 0.25, 0.75}));
    EXPECT_EQ(color->cgColor()->colorSpace()->name(), CGColorSpace::sRGB);
}

TEST(UIColorTest, GreyGivesItsLevelThreeTimes) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    // The two-argument form takes the level and the alpha; getRed still succeeds and writes the
    // level to all three channels.
    EXPECT_TRUE(UIColor::make(0.3, 0.9)->getRed(r, g, b, a));
    EXPECT_EQ(r, 0.3);
    EXPECT_EQ(g, 0.3);
    EXPECT_EQ(b, 0.3);
    EXPECT_EQ(a, 0.9);
}

TEST(UIColorTest, FromCGColor) {
    const CGFloat components[] = {0, 1, 0, 1};
    const CGColorRef green = CGColorCreate(CGColorSpaceCreateDeviceRGB(), components);
    const UIColorRef color = UIColor::make(green);
    ASSERT_TRUE(color);
    EXPECT_EQ(color->cgColor(), green);
    // A null CGColor yields a null UIColor, so callers have to check the result.
    EXPECT_EQ(UIColor::make(CGColorRef()), nullptr);
}

} // namespace
} // namespace tavelo
