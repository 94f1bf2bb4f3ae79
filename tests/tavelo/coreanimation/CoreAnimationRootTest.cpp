/*
 * Builds root layers from small JSON documents and checks how they set up, pause, play and report
 * trouble. Most tests wrap the root in a RootRenderer and let a frame or a server tick do the
 * pending work, because a changed frame or value provider takes effect there and not in the
 * setter. Tests that expect a refusal or a compatibility issue need no renderer, since that
 * already happens while makeRoot runs.
 */
#include "RootTestSupport.hpp"

#include "support/ImageCompare.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace tavelo::test {
namespace {

// A red square filling the 16 × 16 canvas for 60 frames at 30 per second, so two seconds long.
constexpr std::string_view kSolid = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":16,"h":16,"layers":[
    {"ind":1,"ty":1,"nm":"Solid","sc":"#ff0000","sw":16,"sh":16,"ip":0,"op":60,"st":0,"ks":{}}]})";

TEST(CoreAnimationRoot, RefusesAnAnimationWithoutUsableTime) {
    const auto animation = decodeDocument(kSolid);
    for (const double framerate : {0.0, -30.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        // Each case alters one field of a fresh copy. The framerate is back at 30 in the second
        // loop, so there the end frame alone causes the refusal.
        auto changed = std::make_shared<TaveloAnimation>(*animation);
        changed->framerate = framerate;
        EXPECT_THROW(makeRoot(changed), CoreAnimationLayer::InvalidAnimationError) << framerate;
    }
    for (const CGFloat frame : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        auto changed = std::make_shared<TaveloAnimation>(*animation);
        changed->endFrame = frame;
        EXPECT_THROW(makeRoot(changed), CoreAnimationLayer::InvalidAnimationError) << frame;
    }
}

// A provider that fails when its values are read, as any set-up step might.
class FailingProvider final : public ValueProvider<TaveloColor> {
public:
    ValueProviderStorage<TaveloColor> storage() const override { throw std::runtime_error("no colour today"); }
    bool hasUpdate(CGFloat) const override { return false; }
};

TEST(CoreAnimationRoot, ASetUpFailureIsSurfacedNotReportedAsSuccess) {
    RootRenderer renderer(makeRoot(decodeDocument(kSolid)));
    // The first frame sets the layer up without the provider. The null error after it proves that
    // the later failure comes from the provider.
    renderer.frame(0);
    ASSERT_EQ(renderer.root().setUpError(), nullptr);
    std::exception_ptr failure;
    // Installed before the provider, so that the callback is in place when the next frame repeats
    // the set-up.
    renderer.root().didFailToSetUpAnimation = [&](std::exception_ptr error) { failure = error; };
    renderer.root().setValueProvider(std::make_shared<FailingProvider>(), AnimationKeypath("**.Color"));
    renderer.frame(0);
    ASSERT_NE(failure, nullptr);
    // Equal exception pointers refer to the same exception object: the callback and the stored
    // error agree, and rethrowing shows that the provider's own type has survived.
    EXPECT_EQ(renderer.root().setUpError(), failure);
    EXPECT_THROW(std::rethrow_exception(failure), std::runtime_error);
}

TEST(CoreAnimationRoot, APausedFrameInsideThePausedConfigurationOnlyMovesTheTimeOffset) {
    RootRenderer renderer(makeRoot(decodeDocument(kSolid)));
    CoreAnimationLayer& root = renderer.root();
    root.setCurrentFrame(10);
    EXPECT_TRUE(root.needsDisplay());
    // The tick works off the display that the first paused frame asked for. From here on the root
    // has its paused configuration.
    renderer.server().tick(1);
    EXPECT_FALSE(root.needsDisplay());
    root.setCurrentFrame(45);
    EXPECT_FALSE(root.needsDisplay());
    // Frame 45 at 30 frames per second is 1.5 seconds into the animation.
    EXPECT_DOUBLE_EQ(root.timeOffset(), 45.0 / 30);
    EXPECT_EQ(root.currentFrame(), 45);
    EXPECT_EQ(root.isAnimationPlaying(), std::optional<bool>(false));
}

TEST(CoreAnimationRoot, APlaybackAtSpeedZeroIsStillPlaying) {
    RootRenderer renderer(makeRoot(decodeDocument(kSolid)));
    CoreAnimationLayer& root = renderer.root();
    CoreAnimationLayer::AnimationConfiguration configuration;
    configuration.animationContext = AnimationContext{0, 60, 30, std::make_shared<AnimationCompletionDelegate>()};
    configuration.timingConfiguration = CAMediaTimingConfiguration{false, 0, 0, 0};
    root.playAnimation(configuration, CoreAnimationLayer::PlaybackState::playing());
    renderer.server().tick(1);
    // Without the progress animation, the answer comes from the configuration's length.
    root.removeAnimation(CoreAnimationLayer::kProgressKey);
    // The optional must hold a value as well: an empty one would fail here just as false would.
    EXPECT_EQ(root.isAnimationPlaying(), std::optional<bool>(true));
}

TEST(CoreAnimationRoot, ManyTimeRemappedLayersAreReported) {
    // The precomposition holds no layers: one layer (its contents layer) lies below it.
    const auto document = [](int frames) {
        return R"({"v":"5.7.4","fr":30,"ip":0,"op":)" + std::to_string(frames) +
               R"(,"w":16,"h":16,"assets":[{"id":"empty","layers":[]}],"layers":[
            {"ind":1,"ty":0,"nm":"Remapped","refId":"empty","w":16,"h":16,"ip":0,"op":10,"st":0,"ks":{},
             "tm":{"k":[{"t":0,"s":[0]},{"t":10,"s":[1]}]}}]})";
    };
    // One remapped layer is reported at 60,000 frames but not at 59,999. In abort mode a report
    // becomes a throw, so the pair pins the limit from both sides.
    EXPECT_THROW(makeRoot(decodeDocument(document(60'000)), CompatibilityTracker::Mode::abort), CompatibilityTracker::Error);
    EXPECT_NO_THROW(makeRoot(decodeDocument(document(59'999)), CompatibilityTracker::Mode::abort));
    // Track mode lets the root finish, which leaves the message to be read with its layer and
    // frame counts.
    const auto tracked = makeRoot(decodeDocument(document(60'000)));
    ASSERT_EQ(tracked->compatibilityTracker()->issues().size(), 1u);
    EXPECT_EQ(tracked->compatibilityTracker()->issues().front().message,
              CompatibilityMessage::manyTimeRemappingLayers(1, 60'000));
}

// With a time stretch of 0 the precomposition's local time counts as unstretched (stretch 1):
// at frame 15 with start time 5, the dot shows its own frame 10.
TEST(CoreAnimationRoot, ATimeStretchOfZeroIsTreatedAsOne) {
    // `stretch` is pasted into the layer as JSON text, so it brings its own trailing comma; an
    // empty string leaves the field out.
    const auto document = [](const std::string& stretch) {
        return R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":32,"h":8,
            "assets":[{"id":"dot","layers":[{"ind":1,"ty":1,"nm":"Dot","sc":"#00ff00","sw":2,"sh":8,"ip":0,"op":100,"st":0,
              "ks":{"p":{"k":[{"t":0,"s":[0,0,0],"o":{"x":[0],"y":[0]},"i":{"x":[1],"y":[1]}},{"t":30,"s":[30,0,0]}]}}}]}],
            "layers":[{"ind":1,"ty":0,"nm":"Stretch","refId":"dot","w":32,"h":8,"ip":0,"op":30,"st":5,)" +
               stretch + R"("ks":{}}]})";
    };
    RootRenderer zero(makeRoot(decodeDocument(document(R"("sr":0,)"))), 1);
    RootRenderer one(makeRoot(decodeDocument(document(""))), 1);
    const CGImageRef image = zero.frame(15);
    // The dot is 2 wide and moves evenly by one pixel a frame, so at its frame 10 it covers
    // columns 10 and 11. Without the start time it would be at 15, and column 11 would be clear.
    EXPECT_EQ(image->pixel(11, 4)[1], 255);
    EXPECT_EQ(image->pixel(9, 4)[3], 0);
    EXPECT_EQ(compareImages(*image, *one.frame(15)).mismatches, 0u);
}

} // namespace
} // namespace tavelo::test
