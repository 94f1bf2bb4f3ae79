#include "RootTestSupport.hpp"

#include "support/ImageCompare.hpp"
#include "support/TestNames.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavelo::test {
namespace {

struct GoldenCase {
    const char* name;
    const char* fixture;
    CGFloat frame;
    // Edge pixels where the two engines' path builders round differently.
    std::size_t allowedMismatches = 0;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class MainThreadGoldens : public testing::TestWithParam<GoldenCase> {};

// The main-thread engine draws what the Core Animation engine draws: each fixture at a frame,
// against the same hand-checked golden. (Repeaters are drawn by that engine only, and it
// ignores the trim type, so the trims differ on purpose.)
TEST_P(MainThreadGoldens, MatchTheCoreAnimationEngine) {
    const GoldenCase& c = GetParam();
    RootRenderer renderer(makeRoot(decodeDocument(fixtureText(c.fixture))));
    const CGImageRef image = renderer.frame(c.frame);
    EXPECT_TRUE(matchesGolden(*image, std::string("tests/tavelo/coreanimation/goldens/") + c.name + ".png",
                              kPixelTolerance, c.allowedMismatches));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, MainThreadGoldens,
    testing::Values(GoldenCase{"solids-0", "solids.json", 0}, GoldenCase{"solids-15", "solids.json", 15},
                    GoldenCase{"mattes-0", "mattes.json", 0}, GoldenCase{"masks-0", "masks.json", 0},
                    GoldenCase{"precomposition-0", "precomposition.json", 0},
                    GoldenCase{"precomposition-30", "precomposition.json", 30},
                    GoldenCase{"image-0", "image.json", 0}, GoldenCase{"parent-cycles-0", "parent-cycles.json", 0},
                    GoldenCase{"shapes-fills-0", "shapes-fills.json", 0},
                    GoldenCase{"shapes-strokes-0", "shapes-strokes.json", 0},
                    GoldenCase{"shapes-masks-0", "shapes-masks.json", 0},
                    GoldenCase{"shapes-rounded-0", "shapes-rounded.json", 0, 2}),
    GoldenTestName());

} // namespace
} // namespace tavelo::test
