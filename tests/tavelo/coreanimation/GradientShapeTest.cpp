#include "RootTestSupport.hpp"

#include "support/ImageCompare.hpp"
#include "tavelo/coreanimation/layers/ShapeItemLayer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavelo::test {
namespace {

// Top: a linear gradient under a solid black outline, a radial one around (84, 18) (the highlight
// is not drawn by this engine), colours and the axis animated. Bottom: blue fading out along x
// and along y, a gradient stroke at 50% opacity.
TEST(GradientShapes, MatchTheHandCheckedImages) {
    for (const CGFloat frame : {0.0, 15.0}) {
        RootRenderer renderer(makeRoot(decodeDocument(fixtureText("gradients.json"))));
        const std::string golden = "tests/tavelo/coreanimation/goldens/gradients-" + std::to_string(int(frame)) + ".png";
        EXPECT_TRUE(matchesGolden(*renderer.frame(frame), golden));
        EXPECT_TRUE(renderer.issues.empty());
    }
}

// The opacity of a gradient with alpha stops applies once: 50% over the opaque end of the ramp.
TEST(GradientShapes, OpacityAppliesOnceOverAlphaStops) {
    const std::string document =
        R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":20,"h":20,"layers":[{"ind":1,"ty":4,"nm":"G","ip":0,"op":30,)"
        R"("st":0,"ks":{},"shapes":[{"ty":"rc","nm":"r","p":{"k":[10,10]},"s":{"k":[20,20]},"r":{"k":0}},)"
        R"({"ty":"gf","nm":"g","o":{"k":50},"s":{"k":[0,10]},"e":{"k":[20,10]},"t":1,)"
        R"("g":{"p":1,"k":{"k":[0,0,0,1,0,1,1,0.5]}},"r":1}]}]})";
    RootRenderer renderer(makeRoot(decodeDocument(document)), 1);
    const auto image = renderer.frame(0);
    EXPECT_NEAR(image->pixel(0, 10)[3], 0.5 * 255, 3);
    EXPECT_NEAR(image->pixel(19, 10)[3], 0.5 * 0.5 * 255, 6);
}

// Also for a gradient stroke, which the stroke's outline cuts out: 50% shows as 50%.
TEST(GradientShapes, StrokeOpacityAppliesOnce) {
    const std::string document =
        R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":20,"h":20,"layers":[{"ind":1,"ty":4,"nm":"G","ip":0,"op":30,)"
        R"("st":0,"ks":{},"shapes":[{"ty":"rc","nm":"r","p":{"k":[10,10]},"s":{"k":[16,16]},"r":{"k":0}},)"
        R"({"ty":"gs","nm":"g","o":{"k":50},"s":{"k":[0,10]},"e":{"k":[20,10]},"t":1,)"
        R"("g":{"p":2,"k":{"k":[0,1,0,0,1,1,0,0]}},"w":{"k":4},"lc":2,"lj":2}]}]})";
    RootRenderer renderer(makeRoot(decodeDocument(document)), 1);
    EXPECT_NEAR(renderer.frame(0)->pixel(2, 10)[3], 0.5 * 255, 3);
}

} // namespace
} // namespace tavelo::test
