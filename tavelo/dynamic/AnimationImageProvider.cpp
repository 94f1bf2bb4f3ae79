/*
 * Builds the missing-image warning in a closure that borrows the asset, so it must run before the
 * call returns.
 */
#include "tavelo/dynamic/AnimationImageProvider.hpp"

#include "tavelo/core/TaveloLogger.hpp"

namespace tavelo {

void warnMissingImage(const ImageAsset& asset) {
    TaveloLogger::shared()->warn([&asset] { return "Could not find image \"" + asset.name + "\" in bundle"; });
}

} // namespace tavelo
