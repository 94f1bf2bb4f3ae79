/*
 * Exercises how a CAValue mixes, adds and compares across the kinds it can hold: numbers, flags,
 * points, sizes, rects, colours, transforms, paths, arrays and nil. The tests hand plain values to
 * CAValueInterpolate or CAValueAdd and compare the outcome as a whole CAValue, so the kind has to
 * match as well as the contents. Rotations are the exception and are compared with a tolerance.
 * Pairs that cannot mix have their own table, which fixes when the result switches from one value
 * to the other.
 */
#include "platform/quartzcore/CAValue.hpp"

#include "platform/coregraphics/CGColorSpace.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace tavelo {
namespace {

CGColorRef rgba(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    const std::array<CGFloat, 4> c{r, g, b, a};
    return CGColor::create(CGColorSpaceCreateDeviceRGB(), c);
}

CGColorRef gray(CGFloat g, CGFloat a) {
    const std::array<CGFloat, 2> c{g, a};
    return CGColor::create(CGColorSpaceCreateDeviceGray(), c);
}

// Allows 1e-9 per element because sines and cosines rarely come out bit-equal; the streamed index
// tells which of the sixteen elements differs.
void expectNear(const CATransform3D& a, const CATransform3D& b) {
    const double* pa = &a.m11;
    const double* pb = &b.m11;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(pa[i], pb[i], 1e-9) << i;
}

TEST(CAValueInterpolate, ComponentKinds) {
    EXPECT_EQ(CAValueInterpolate(2.0, 4.0, 0.25), CAValue(2.5));
    EXPECT_EQ(CAValueInterpolate(CGPoint{0, 10}, CGPoint{10, 0}, 0.5), CAValue(CGPoint{5, 5}));
    EXPECT_EQ(CAValueInterpolate(CGSize{1, 2}, CGSize{3, 6}, 0.5), CAValue(CGSize{2, 4}));
    EXPECT_EQ(CAValueInterpolate(CGRect{0, 0, 2, 2}, CGRect{2, 2, 4, 4}, 0.5),
              CAValue(CGRect{1, 1, 3, 3}));
    // Extrapolates with an overshooting timing function.
    EXPECT_EQ(CAValueInterpolate(0.0, 10.0, 1.5), CAValue(15.0));
}

TEST(CAValueInterpolate, ColoursPerComponentInTheFirstSpace) {
    // Alpha mixes like the other components and does not weight them: red goes from 0 to 1 and
    // gives 0.5 although the end colour is fully transparent.
    EXPECT_EQ(CAValueInterpolate(rgba(0, 0, 0, 1), rgba(1, 0.5, 0, 0), 0.5),
              CAValue(rgba(0.5, 0.25, 0, 0.5)));
    // Grey is converted into the space of the start colour.
    EXPECT_EQ(CAValueInterpolate(rgba(0, 0, 0, 1), gray(1, 1), 0.5),
              CAValue(rgba(0.5, 0.5, 0.5, 1)));
}

TEST(CAValueInterpolate, TransformsThroughDecomposition) {
    const auto from = CATransform3DIdentity;
    const auto to = CATransform3DMakeRotation(std::numbers::pi / 2, 0, 0, 1);
    // Mixing the matrices element by element would put 0.5 on the diagonal, where a turn by 45
    // degrees has about 0.707.
    const CAValue middle = CAValueInterpolate(from, to, 0.5);
    ASSERT_NE(middle.get<CATransform3D>(), nullptr);
    // A rotation by half the angle, not the shrunken element-wise mix.
    expectNear(*middle.get<CATransform3D>(), CATransform3DMakeRotation(std::numbers::pi / 4, 0, 0, 1));
}

TEST(CAValueInterpolate, PathsPromoteLinesToCurves) {
    auto a = CGMutablePath::make();
    a->move({0, 0});
    a->addLine({30, 0});
    a->closeSubpath();
    auto b = CGMutablePath::make();
    b->move({0, 10});
    // The end point comes first and the two controls follow. Halfway to the raised line, the first
    // control is the mean of (10, 0) and (10, 20), which is (10, 10).
    b->addCurve({30, 10}, {10, 20}, {20, 20});
    b->closeSubpath();
    const CAValue middle = CAValueInterpolate(CGPathRef(a->copy()), CGPathRef(b->copy()), 0.5);
    auto expected = CGMutablePath::make();
    expected->move({0, 5});
    // The line as a cubic has its controls at thirds: (10, 0) and (20, 0).
    expected->addCurve({30, 5}, {10, 10}, {20, 10});
    expected->closeSubpath();
    EXPECT_EQ(middle, CAValue(CGPathRef(expected->copy())));
}

TEST(CAValueInterpolate, QuadraticCurvesAreRaisedToCubics) {
    auto a = CGMutablePath::make();
    a->move({0, 0});
    // A cubic's controls lie two thirds of the way from each end to the quadratic control: from
    // (0, 0) towards (15, 30) gives (10, 20), and from (30, 0) gives (20, 20).
    a->addQuadCurve({30, 0}, {15, 30});
    auto b = CGMutablePath::make();
    b->move({0, 0});
    b->addCurve({30, 0}, {10, 20}, {20, 20});
    // Even at fraction 0 the result is in the cubic form, not the quadratic element that path a
    // was built with.
    const CAValue start = CAValueInterpolate(CGPathRef(a->copy()), CGPathRef(b->copy()), 0);
    const auto* path = start.get<CGPathRef>();
    ASSERT_NE(path, nullptr);
    const auto& curve = (*path)->elements().at(1);
    EXPECT_EQ(curve.type, CGPathElementType::addCurveToPoint);
    EXPECT_EQ(curve.points[0], (CGPoint{10, 20}));
    EXPECT_EQ(curve.points[1], (CGPoint{20, 20}));
    EXPECT_EQ(curve.points[2], (CGPoint{30, 0}));
}

TEST(CAValueInterpolate, WhatCannotMixStepsAtTheEnd) {
    auto one = CGMutablePath::make();
    one->move({0, 0});
    one->addLine({1, 1});
    auto two = CGMutablePath::make();
    two->move({0, 0});
    two->addLine({1, 1});
    two->addLine({2, 0});
    const CGPathRef p1 = one->copy(), p2 = two->copy();
    struct Case {
        CAValue from, to;
    };
    // The pairs are flags, paths with different segment counts, arrays of different lengths,
    // different kinds, and nil on either side.
    const Case cases[] = {
        {true, false},
        {CAValue(p1), CAValue(p2)},
        {CAValueArray{1.0, 2.0}, CAValueArray{1.0}},
        {1.0, CGPoint{1, 1}},
        {CAValue(), 5.0},
        {rgba(0, 0, 0, 1), CAValue()},
    };
    for (const Case& c : cases) {
        // There is no switch at the midpoint: at 0.99 the start value still stands, and the end
        // value appears once the fraction reaches 1.
        EXPECT_EQ(CAValueInterpolate(c.from, c.to, 0.99), c.from);
        EXPECT_EQ(CAValueInterpolate(c.from, c.to, 1.0), c.to);
    }
}

TEST(CAValueInterpolate, ArraysElementByElement) {
    const CAValueArray from{0.0, CAValue(rgba(0, 0, 0, 1))};
    const CAValueArray to{1.0, CAValue(rgba(1, 1, 1, 1))};
    EXPECT_EQ(CAValueInterpolate(from, to, 0.5),
              CAValue(CAValueArray{0.5, CAValue(rgba(0.5, 0.5, 0.5, 1))}));
}

TEST(CAValue, EqualityAndNumbers) {
    EXPECT_EQ(CAValue(rgba(1, 0, 0, 1)), CAValue(rgba(1, 0, 0, 1)));
    // Equality looks at the kind first, so true and 1.0 differ even though number() reads true as
    // 1.0.
    EXPECT_NE(CAValue(1.0), CAValue(true));
    EXPECT_NE(CAValue(std::nan("")), CAValue(std::nan("")));
    // A null colour reference counts as nil, not as a colour without contents.
    EXPECT_TRUE(CAValue(CGColorRef()).isNil());
    EXPECT_EQ(CAValue(true).number(), 1.0);
    EXPECT_EQ(CAValue(CGPoint{}).number(), std::nullopt);
}

TEST(CAValue, AdditionForAdditiveAnimations) {
    EXPECT_EQ(CAValueAdd(1.0, 2.0), CAValue(3.0));
    EXPECT_EQ(CAValueAdd(CGPoint{1, 2}, CGPoint{3, 4}), CAValue(CGPoint{4, 6}));
    // Transforms are combined as matrices; an element-wise sum would turn the ones on the diagonal
    // into twos.
    EXPECT_EQ(CAValueAdd(CATransform3DMakeTranslation(1, 0, 0), CATransform3DMakeTranslation(0, 2, 0)),
              CAValue(CATransform3DMakeTranslation(1, 2, 0)));
    // When the kinds do not match, the second operand is the result.
    EXPECT_EQ(CAValueAdd(1.0, CGPoint{1, 1}), CAValue(CGPoint{1, 1}));
}

} // namespace
} // namespace tavelo
