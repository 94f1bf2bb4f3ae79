/*
 * Moves an animation out of a package into an animation layer, together with its images, loop mode
 * and speed. makeTaveloAnimationLayer builds a new layer around it; the loadAnimation overloads
 * pick an animation by id or index and pass it to loadPackagedAnimation, which changes an existing
 * layer. Both routes can fall back to the main bundle's images.
 */
#include "tavelo/playback/TaveloAnimationLayer+DotTavelo.hpp"

#include "platform/foundation/Bundle.hpp"
#include "tavelo/dynamic/BundleImageProvider.hpp"

#include <string>

namespace tavelo {

namespace {

std::shared_ptr<AnimationImageProvider> mainBundleImages() {
    return std::make_shared<BundleImageProvider>(Bundle::main(), std::nullopt, std::string(kCAGravityResize));
}

} // namespace

std::shared_ptr<TaveloAnimationLayer>
makeTaveloAnimationLayer(const DotTaveloFileRef& dotTavelo, std::optional<std::string_view> animationId,
                         std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                         std::shared_ptr<AnimationFontProvider> fontProvider, TaveloConfiguration configuration,
                         std::shared_ptr<TaveloLogger> logger) {
    // A null file and an unknown id both give null here; the layer is then made without an
    // animation, set to play once at speed 1.
    const DotTaveloFile::Animation* packaged = dotTavelo ? dotTavelo->animation(animationId) : nullptr;
    std::shared_ptr<AnimationImageProvider> images;
    if (dotTavelo && dotTavelo->imageProvider()) {
        images = dotTavelo->imageProvider();
    } else {
        images = mainBundleImages();
    }
    auto layer =
        TaveloAnimationLayer::make(packaged ? packaged->animation : nullptr, std::move(images), std::move(textProvider),
                                   std::move(fontProvider), std::move(configuration), std::move(logger));
    // No playback runs yet, so these only store.
    layer->setLoopMode(packaged ? packaged->configuration.loopMode : TaveloLoopMode::playOnce());
    layer->setAnimationSpeed(packaged ? packaged->configuration.speed : 1);
    return layer;
}

void loadAnimation(TaveloAnimationLayer& layer, std::optional<std::string_view> animationId,
                   const DotTaveloFile& from) {
    if (const auto* packaged = from.animation(animationId)) loadPackagedAnimation(layer, *packaged);
}

void loadAnimation(TaveloAnimationLayer& layer, std::int64_t atIndex, const DotTaveloFile& from) {
    const auto& animations = from.animations();
    // With three animations, 0 to 2 load, while -1 and 3 return.
    if (atIndex < 0 || static_cast<std::uint64_t>(atIndex) >= animations.size()) return;
    loadPackagedAnimation(layer, animations[static_cast<std::size_t>(atIndex)]);
}

void loadPackagedAnimation(TaveloAnimationLayer& layer, const DotTaveloFile::Animation& animation) {
    const DotTaveloConfiguration& configuration = animation.configuration;
    layer.setLoopMode(configuration.loopMode);
    layer.setAnimationSpeed(configuration.speed);
    if (configuration.dotTaveloImageProvider) {
        layer.setImageProvider(configuration.dotTaveloImageProvider);
    } else if (std::dynamic_pointer_cast<DotTaveloImageProvider>(layer.imageProvider())) {
        layer.setImageProvider(mainBundleImages());
    }
    // Must come last: setting the animation rebuilds the root layer, which takes whatever image
    // provider is in place at that moment.
    layer.setAnimation(animation.animation);
}

} // namespace tavelo
