// An intended difference of the two engines behind the animation layer, beside the comparison of
// their pixels: removing a value provider by a specific keypath leaves a provider stored under a
// pattern that covers it. The layer and the Core Animation store keep the pattern (the removal
// drops what the given keypath covers, and a literal keypath covers no pattern), so the Core
// Animation root goes on showing it; the main-thread root restores the originals of the
// properties the keypath names at once. The next root build applies the pattern again.
#include "support/Fixtures.hpp"

#include "platform/dispatch/MediaClock.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/playback/TaveloAnimationLayer.hpp"

#include <gtest/gtest.h>

namespace tavelo::test {
namespace {

constexpr std::string_view kSolid = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":16,"h":16,"layers":[
    {"ind":1,"ty":1,"nm":"Solid","sc":"#ff0000","sw":16,"sh":16,"ip":0,"op":60,"st":0,"ks":{}}]})";

std::shared_ptr<TaveloAnimationLayer> layerFor(RenderingEngineOption option) {
    return TaveloAnimationLayer::make(decodeDocument(kSolid), nullptr, std::make_shared<DefaultTextProvider>(),
                                      std::make_shared<DefaultFontProvider>(), TaveloConfiguration(option),
                                      TaveloLogger::shared());
}

TEST(ValueProviderRemoval, ASpecificRemovalLeavesACoveringPattern) {
    const TaveloColor green(0, 1, 0, 1);
    for (const RenderingEngineOption option :
         {RenderingEngineOption::coreAnimation, RenderingEngineOption::mainThread}) {
        SCOPED_TRACE(std::string(option.description()));
        const auto layer = layerFor(option);
        layer->setValueProvider(std::make_shared<ColorValueProvider>(green), "**.Color");
        layer->removeValueProvider("Solid.Color");
        ASSERT_EQ(layer->valueProviders().size(), 1u);
        EXPECT_EQ(layer->valueProviders()[0].first, AnimationKeypath("**.Color"));
        if (const auto* root = dynamic_cast<CoreAnimationLayer*>(layer->animationLayer().get())) {
            EXPECT_EQ(root->valueProviderStore()->valueProviders().size(), 1u) << "still shown";
            continue;
        }
        EXPECT_EQ(layer->getValue("Solid.Color", 0), layer->getOriginalValue("Solid.Color", 0)) << "restored";
        layer->setAnimation(decodeDocument(kSolid));
        EXPECT_EQ(layer->getValue("Solid.Color", 0), std::optional<AnyValue>(green)) << "applied again";
    }
}

} // namespace
} // namespace tavelo::test
