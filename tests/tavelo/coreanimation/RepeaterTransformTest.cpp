/*
 * Checks the transform that a repeater gives to its copy at a given index, and how many copies a
 * document's number yields. The transform is built from one parsed repeater and an index and then
 * compared with that repeater's own values. The counts swap in a new copies value on a duplicate
 * of the repeater, so the cases do not affect one another.
 */
#include "tavelo/coreanimation/layers/RepeaterTransform.hpp"

#include "ShapeFixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavelo {
namespace {

const std::string kRepeater =
    "{'ty':'rp','c':{'k':3},'o':{'k':1},'tr':{'so':{'k':50},'r':{'k':30},'p':{'k':[10,0]},'s':{'k':[90,80]},"
    "'a':{'k':[5,5]}}}";

TEST(RepeaterTransformTest, StepsPositionAndRotationButNotScale) {
    const auto repeater = test::shapeItemAs<Repeater>(kRepeater);
    const RepeaterTransform first(*repeater, 0);
    ASSERT_FALSE(first.position->keyframes().empty());
    ASSERT_FALSE(first.rotationZ->keyframes().empty());
    // Index 0 multiplies the step by zero, so the first copy is neither moved nor turned.
    EXPECT_EQ(first.position->keyframes()[0].value, TaveloVector3D(0, 0, 0));
    EXPECT_EQ(first.rotationZ->keyframes()[0].value.value, 0);
    const RepeaterTransform fourth(*repeater, 3);
    ASSERT_FALSE(fourth.position->keyframes().empty());
    ASSERT_FALSE(fourth.rotationZ->keyframes().empty());
    // Index 3 gives three steps: 3 * 10 = 30 across and 3 * 30 = 90 degrees.
    EXPECT_EQ(fourth.position->keyframes()[0].value, TaveloVector3D(30, 0, 0));
    EXPECT_EQ(fourth.rotationZ->keyframes()[0].value.value, 90);
    // Scale and anchor point are still the repeater's own at index 3, not multiplied by it.
    EXPECT_EQ(fourth.scale, repeater->scale);
    EXPECT_EQ(fourth.anchorPoint, repeater->anchorPoint);
    EXPECT_FALSE(fourth.transformPositionX());
    EXPECT_FALSE(fourth.transformSkew());
}

// Counts straight from the document: truncated, none for what is no count, and bounded.
TEST(RepeaterTransformTest, CopyCounts) {
    const auto repeater = test::shapeItemAs<Repeater>(kRepeater);
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double copies;
        std::size_t count;
    };
    // NaN, infinities and huge values need handling before the conversion, because casting a
    // double that does not fit an integer type is undefined. 1000 passes unchanged, 1001 already
    // gives the cap.
    const Case cases[] = {{3, 3},        {2.9, 2},        {0, 0},          {0.5, 0},
                          {-2, 0},       {std::nan(""), 0}, {-infinity, 0}, {infinity, kMaxRepeaterCopies},
                          {1e12, kMaxRepeaterCopies},       {1000, 1000},   {1001, kMaxRepeaterCopies}};
    for (const Case& c : cases) {
        Repeater copy = *repeater;
        copy.copies = std::make_shared<const KeyframeGroup<TaveloVector1D>>(TaveloVector1D(c.copies));
        EXPECT_EQ(repeaterCopyCount(copy), c.count) << c.copies;
    }
    // With no keyframes there is no first value to read, and the count must be 0.
    Repeater empty = *repeater;
    empty.copies = std::make_shared<const KeyframeGroup<TaveloVector1D>>(std::vector<Keyframe<TaveloVector1D>>{});
    EXPECT_EQ(repeaterCopyCount(empty), 0u);
}

} // namespace
} // namespace tavelo
