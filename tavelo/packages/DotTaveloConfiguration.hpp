#pragma once

#include "tavelo/api/TaveloLoopMode.hpp"
#include "tavelo/dynamic/AnimationImageProvider.hpp"
#include "tavelo/packages/DotTaveloImageProvider.hpp"

#include <memory>
#include <string>

namespace tavelo {

// How one animation of a package wants to play. Only a package makes one; callers may change
// their copies.
struct DotTaveloConfiguration {
    std::string id;
    TaveloLoopMode loopMode = TaveloLoopMode::playOnce();
    double speed = 1;

    // The package's images, as the engines take them; null when the package has none.
    std::shared_ptr<AnimationImageProvider> imageProvider() const { return dotTaveloImageProvider; }

    // The same provider for every animation of a package.
    std::shared_ptr<DotTaveloImageProvider> dotTaveloImageProvider;

private:
    friend class DotTaveloFile;
    DotTaveloConfiguration(std::string id, TaveloLoopMode loopMode, double speed,
                           std::shared_ptr<DotTaveloImageProvider> provider)
        : id(std::move(id)), loopMode(loopMode), speed(speed), dotTaveloImageProvider(std::move(provider)) {}
};

} // namespace tavelo
