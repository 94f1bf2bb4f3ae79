/*
 * These tests drive a TaveloAnimationLayer through its public calls and look at what arrives in
 * the root layer behind it. A root is built when an animation is assigned and again when the
 * rendering engine changes, so much of the checking is about which settings the outer layer keeps
 * and hands to a later root. A Player supplies the layer and its log, and rootOf reaches the root
 * that is current at the moment of the call. Tests that hold for both engines run as parameters of
 * ProviderEngines; the others set their engine directly.
 */
#include "PlaybackTestSupport.hpp"

#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"

namespace tavelo::test {
namespace {

const TaveloColor kGreen(0, 1, 0, 1);

std::shared_ptr<AnyValueProvider> green() { return std::make_shared<ColorValueProvider>(kGreen); }

// Needs a layer that already has a root, because the result of the cast is dereferenced without a
// check. The reference belongs to the current root, so fetch it again after assigning an animation
// or switching engines.
RootAnimationLayer& rootOf(TaveloAnimationLayer& layer) {
    return *dynamic_cast<RootAnimationLayer*>(layer.animationLayer().get());
}

TEST(AnimationLayerProviders, AProviderSetBeforeTheAnimationIsNotRememberedOneSetAfterSurvivesEveryRebuild) {
    Player player(nullptr, configurationFor(RenderingEngineOption::mainThread));
    TaveloAnimationLayer& layer = *player.layer;
    layer.setValueProvider(green(), "Solid.Color");
    layer.setAnimation(decodeDocument(kSquare));
    EXPECT_TRUE(layer.valueProviders().empty());
    // The same keypath has to miss green here and give it further down, which shows that the order
    // of the two calls decides the outcome, not the keypath.
    EXPECT_NE(layer.getValue("Solid.Color", 0), std::optional<AnyValue>(kGreen));

    layer.setValueProvider(green(), "Solid.Color");
    // The configuration is edited as a local copy, so the engine changes only when
    // setConfiguration hands it back. This happens twice, main thread to Core Animation and back,
    // and the provider has to come through both switches.
    TaveloConfiguration configuration = layer.configuration();
    configuration.renderingEngine = RenderingEngineOption::coreAnimation;
    layer.setConfiguration(configuration);
    auto* coreAnimation = dynamic_cast<CoreAnimationLayer*>(layer.animationLayer().get());
    ASSERT_NE(coreAnimation, nullptr);
    EXPECT_EQ(coreAnimation->valueProviderStore()->valueProviders().size(), 1u);
    configuration.renderingEngine = RenderingEngineOption::mainThread;
    layer.setConfiguration(configuration);
    EXPECT_EQ(layer.getValue("Solid.Color", 0), std::optional<AnyValue>(kGreen));
    EXPECT_EQ(layer.valueProviders().size(), 1u);
}

TEST(AnimationLayerProviders, APatternRemovalEmptiesWhatItCovers) {
    Player player(kSquare, Engine::mainThread);
    TaveloAnimationLayer& layer = *player.layer;
    layer.setValueProvider(green(), "Solid.Color");
    // The pattern also matches "Solid.Color", so two registrations now cover the same property.
    // Removing the pattern must drop the exact one too; otherwise the value below would still be
    // green instead of the original.
    layer.setValueProvider(green(), "**.Color");
    layer.removeValueProvider("**.Color");
    EXPECT_TRUE(layer.valueProviders().empty());
    EXPECT_EQ(layer.getValue("Solid.Color", 0), layer.getOriginalValue("Solid.Color", 0));
}

TEST(AnimationLayerProviders, WithoutARootEverythingIsStoredOnlyOrGivesNothing) {
    LayerLog log;
    const auto layer = TaveloAnimationLayer::make(configurationFor(RenderingEngineOption::automatic), log.logger());
    // None of these calls may depend on a root. The setters leave their value to be read back, and
    // the queries answer with an empty result instead of failing.
    layer->setScreenScale(3);
    layer->setMaskAnimationToBounds(false);
    layer->reloadImages();
    layer->forceDisplayUpdate();
    layer->setNodeIsEnabled(false, "**");
    EXPECT_EQ(layer->screenScale(), 3);
    EXPECT_FALSE(layer->maskAnimationToBounds());
    EXPECT_FALSE(layer->getValue("Solid.Color"));
    EXPECT_TRUE(layer->allHierarchyKeypaths().empty());
    EXPECT_FALSE(layer->convert(CGPoint{1, 1}, std::nullopt));
    EXPECT_FALSE(layer->frameTime("a"));
    // A root built later takes the stored values.
    layer->setAnimation(decodeDocument(kSquare));
    // The scale of 3 was given while no root existed, so finding it here proves that building a
    // root applies the stored value.
    EXPECT_EQ(rootOf(*layer).renderScale(), 3);
    EXPECT_FALSE(layer->animationLayer()->masksToBounds());
}

TEST(AnimationLayerProviders, PassThroughsReachTheRoot) {
    Player player(kSquare, Engine::mainThread);
    TaveloAnimationLayer& layer = *player.layer;
    layer.setScreenScale(2);
    EXPECT_EQ(rootOf(layer).renderScale(), 2);
    layer.setMaskAnimationToBounds(false);
    EXPECT_FALSE(layer.animationLayer()->masksToBounds());
    const auto text = std::make_shared<DefaultTextProvider>();
    layer.setTextProvider(text);
    EXPECT_EQ(rootOf(layer).textProvider(), text);
    const auto fonts = std::make_shared<DefaultFontProvider>();
    layer.setFontProvider(fonts);
    EXPECT_EQ(rootOf(layer).fontProvider(), fonts);
}

TEST(AnimationLayerProviders, MarkerQueriesAskTheAnimation) {
    Player player(kSquare, Engine::mainThread);
    // Marker "b" sits at frame 30 of a 60 frame range, hence progress 30 / 60 = 0.5, and its own
    // length is 10 frames. An unknown marker name gives no value, not zero.
    EXPECT_EQ(player.layer->frameTime("b"), std::optional<CGFloat>(30));
    EXPECT_EQ(player.layer->progressTime("b"), std::optional<CGFloat>(0.5));
    EXPECT_EQ(player.layer->durationFrameTime("b"), std::optional<CGFloat>(10));
    EXPECT_FALSE(player.layer->frameTime("missing"));
}

// Counts what it is asked, so that reloads show.
class CountingImages final : public AnimationImageProvider {
public:
    explicit CountingImages(std::shared_ptr<AnimationImageProvider> images) : images_(std::move(images)) {}
    CGImageRef imageForAsset(const ImageAsset& asset) override {
        // Counted before forwarding, so a request is included even when the wrapped provider has
        // no image to return.
        ++asked;
        return images_->imageForAsset(asset);
    }
    int asked = 0;

private:
    std::shared_ptr<AnimationImageProvider> images_;
};

class ProviderEngines : public ::testing::TestWithParam<Engine> {};

INSTANTIATE_TEST_SUITE_P(Providers, ProviderEngines, ::testing::Values(Engine::coreAnimation, Engine::mainThread),
                         [](const auto& info) { return std::string(engineName(info.param)); });

TEST_P(ProviderEngines, TheSameImageProviderAssignedTwiceReloadsTwice) {
    Player player(decodeDocument(fixtureText("image.json")), configurationFor(optionOf(GetParam())));
    const auto images = std::make_shared<CountingImages>(Player::fixtureImages());
    player.layer->setImageProvider(images);
    // Kept as a number because the counter goes on rising. The check that it is above zero
    // matters: with no requests at all, the comparison with 2 * once would pass as 0 == 0.
    const int once = images->asked;
    EXPECT_GT(once, 0);
    player.layer->setImageProvider(images);
    EXPECT_EQ(images->asked, 2 * once) << "a new cache each time";
}

TEST_P(ProviderEngines, ConvertWithoutAKeypathGoesIntoTheRootsSpace) {
    Player player(kSquare, GetParam());
    player.layer->animationLayer()->setPosition(CGPoint{20, 30});
    // The point converted is the root's own position, so it must come out as the root's anchor
    // point in its own coordinates, here (8, 8). A conversion that ignored the position would
    // return (20, 30).
    const auto point = player.layer->convert(CGPoint{20, 30}, std::nullopt);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, 8, 1e-9);
    EXPECT_NEAR(point->y, 8, 1e-9);
    const auto rect = player.layer->convert(CGRect(20, 30, 2, 2), std::nullopt);
    ASSERT_TRUE(rect);
    EXPECT_NEAR(rect->origin.x, 8, 1e-9);
    EXPECT_NEAR(rect->origin.y, 8, 1e-9);
    // Without a keypath the Core Animation engine can answer as well, so neither engine may log a
    // failure. With a keypath it does log one, as the next test shows.
    EXPECT_TRUE(player.log.failures.empty());
}

TEST(AnimationLayerProviders, ConvertToALayerByKeypath) {
    Player mainThread(kSquare, Engine::mainThread);
    const auto point = mainThread.layer->convert(CGPoint{4, 4}, AnimationKeypath("Solid"));
    ASSERT_TRUE(point);
    // From the root's space into the solid's.
    const auto solid = rootOf(*mainThread.layer).layer("Solid");
    // The expected point comes from the layer tree's own conversion, so the test does not depend
    // on where the solid is placed in the document.
    const CGPoint expected = solid->convertFrom(CGPoint{4, 4}, mainThread.layer->animationLayer().get());
    EXPECT_NEAR(point->x, expected.x, 1e-9);
    EXPECT_NEAR(point->y, expected.y, 1e-9);

    // The Core Animation root finds no layers by keypath.
    Player coreAnimation(kSquare, Engine::coreAnimation);
    EXPECT_FALSE(coreAnimation.layer->convert(CGPoint{4, 4}, AnimationKeypath("Solid")));
    EXPECT_FALSE(coreAnimation.layer->convert(CGRect(0, 0, 1, 1), AnimationKeypath("Solid")));
    // One failure for the point and one for the rectangle. The size is asserted first because the
    // next line indexes the list.
    ASSERT_EQ(coreAnimation.log.failures.size(), 2u);
    EXPECT_EQ(coreAnimation.log.failures[0], LogMessage::coreAnimationLayerForKeypath);
}

TEST(AnimationLayerProviders, NodesAreSwitchedByKeypath) {
    constexpr std::string_view kShape = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":16,"h":16,"layers":[
      {"ind":1,"ty":4,"nm":"Shape","ip":0,"op":60,"st":0,"ks":{},"shapes":[
        {"ty":"rc","nm":"Box","p":{"k":[8,8]},"s":{"k":[8,8]},"r":{"k":0}},
        {"ty":"fl","nm":"Fill","o":{"k":100},"r":1,"c":{"k":[1,0,0,1]}}]}]})";
    Player player(kShape, Engine::mainThread);
    player.layer->setNodeIsEnabled(false, "Shape.Fill");
    const auto nodes = rootOf(*player.layer).animatorNodes("Shape.Fill");
    ASSERT_TRUE(nodes);
    // An empty match would let the loop below pass without checking a single node.
    ASSERT_FALSE(nodes->empty());
    for (const auto& node : *nodes) EXPECT_FALSE(node->isEnabled());
}

} // namespace
} // namespace tavelo::test
