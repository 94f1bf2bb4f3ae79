#pragma once

#include "tavelo/packages/DotTaveloFile.hpp"
#include "tavelo/playback/TaveloAnimationLayer.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tavelo {

// Animations out of ".tavelo" packages, for the animation layer.

// The layer's package form: the package's animation with the id (its first without one; none
// when there is no such animation), the package's images (else the main bundle's), and the
// animation's loop mode and speed, stored before any playback exists.
std::shared_ptr<TaveloAnimationLayer>
makeTaveloAnimationLayer(const DotTaveloFileRef& dotTavelo, std::optional<std::string_view> animationId,
                         std::shared_ptr<AnimationKeypathTextProvider> textProvider,
                         std::shared_ptr<AnimationFontProvider> fontProvider, TaveloConfiguration configuration,
                         std::shared_ptr<TaveloLogger> logger);

// The package's animation with the id (its first without one), applied with its settings;
// nothing when there is no such animation.
void loadAnimation(TaveloAnimationLayer& layer, std::optional<std::string_view> animationId, const DotTaveloFile& from);
// The package's animation at the index; an index outside the list does nothing.
void loadAnimation(TaveloAnimationLayer& layer, std::int64_t atIndex, const DotTaveloFile& from);

// Loop mode and speed (restarting a running playback), the package's images, then the animation.
// Without images of its own, the layer leaves an earlier package's images for the main bundle's:
// they belong to another package's files. An image provider the application set stays.
void loadPackagedAnimation(TaveloAnimationLayer& layer, const DotTaveloFile::Animation& animation);

} // namespace tavelo
