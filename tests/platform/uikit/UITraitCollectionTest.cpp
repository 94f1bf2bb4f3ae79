/*
 * Checks the default, the accepted values and the rejected values of the process-wide display
 * scale.
 */
#include "platform/uikit/UITraitCollection.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace tavelo {
namespace {

TEST(UITraitCollectionTest, TheDisplayScaleIsOneUntilSetAndTakesPositiveFiniteValuesOnly) {
    EXPECT_EQ(UITraitCollection::current().displayScale, 1);
    UITraitCollection::setCurrentDisplayScale(2);
    EXPECT_EQ(UITraitCollection::current().displayScale, 2);
    constexpr CGFloat infinity = std::numeric_limits<CGFloat>::infinity();
    for (CGFloat bad : {0.0, -1.0, infinity, std::numeric_limits<CGFloat>::quiet_NaN()}) {
        EXPECT_THROW(UITraitCollection::setCurrentDisplayScale(bad), std::invalid_argument) << bad;
    }
    // The rejected values must leave the earlier setting of 2 in place.
    EXPECT_EQ(UITraitCollection::current().displayScale, 2);
    UITraitCollection::setCurrentDisplayScale(0.5);
    EXPECT_EQ(UITraitCollection::current().displayScale, 0.5);
    // The scale outlives the test, so it goes back to 1 for whatever runs next in the same
    // process.
    UITraitCollection::setCurrentDisplayScale(1);
}

} // namespace
} // namespace tavelo
