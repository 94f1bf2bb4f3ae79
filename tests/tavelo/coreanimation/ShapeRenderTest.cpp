#include "RootTestSupport.hpp"

#include "support/ImageCompare.hpp"
#include "support/TestNames.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavelo::test {
namespace {

struct ShapeGolden {
    const char* name;
    const char* fixture;
    CGFloat frame;
};

void PrintTo(const ShapeGolden& c, std::ostream* out) { *out << c.name; }

class CoreAnimationShapeGoldens : public testing::TestWithParam<ShapeGolden> {};

// Each shape document shown paused at a frame, at scale 2, against a golden checked by eye.
TEST_P(CoreAnimationShapeGoldens, MatchTheHandCheckedImage) {
    const ShapeGolden& c = GetParam();
    RootRenderer renderer(makeRoot(decodeDocument(fixtureText(c.fixture))));
    const CGImageRef image = renderer.frame(c.frame);
    EXPECT_TRUE(renderer.issues.empty());
    EXPECT_TRUE(matchesGolden(*image, std::string("tests/tavelo/coreanimation/goldens/") + c.name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, CoreAnimationShapeGoldens,
    testing::Values(
        // One pentagram filled non-zero (whole), one even-odd (hollow centre).
        ShapeGolden{"shapes-fills-0", "shapes-fills.json", 0},
        // Butt, round and square caps; miter, round and bevel joins; a miter limit of 1 that
        // bevels; dashes 6-3 with phase 3, and 2-4.
        ShapeGolden{"shapes-strokes-0", "shapes-strokes.json", 0},
        // Halves of stroked circles: 0-50 on two circles, 25-75 on two circles, an end
        // animated 0 to 100 (nothing at frame 0, the right half at 15), an offset of 450 degrees
        // (the bottom half) and one of -90 (the top half).
        ShapeGolden{"shapes-trims-0", "shapes-trims.json", 0}, ShapeGolden{"shapes-trims-15", "shapes-trims.json", 15},
        // A rectangle and a square path with rounded corners, a stroked star, a polygon with its
        // stroke over its fill.
        ShapeGolden{"shapes-rounded-0", "shapes-rounded.json", 0},
        // Four half-transparent circles of a repeater, the first darker: drawn once more on top.
        ShapeGolden{"shapes-repeater-0", "shapes-repeater.json", 0},
        // A circle cut by a mask, stripes inside a circle matte, stripes outside an inverted one.
        ShapeGolden{"shapes-masks-0", "shapes-masks.json", 0}),
    GoldenTestName());

} // namespace
} // namespace tavelo::test
