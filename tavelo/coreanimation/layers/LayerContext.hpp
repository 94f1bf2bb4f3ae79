#pragma once

#include "tavelo/coreanimation/animations/CompatibilityTracker.hpp"
#include "tavelo/dynamic/AnimationFontProvider.hpp"
#include "tavelo/dynamic/AnimationImageProvider.hpp"
#include "tavelo/dynamic/AnimationKeypathTextProvider.hpp"
#include "tavelo/model/LayerHierarchy.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <cstddef>
#include <memory>
#include <string>

namespace tavelo {

// What travels down while the Core Animation layer tree is built. A value; the factory gives each
// layer's build a copy named after the layer.
struct LayerContext {
    std::shared_ptr<const TaveloAnimation> animation;
    std::shared_ptr<AnimationImageProvider> imageProvider;
    std::shared_ptr<AnimationKeypathTextProvider> textProvider;
    std::shared_ptr<AnimationFontProvider> fontProvider;
    std::shared_ptr<CompatibilityTracker> compatibilityTracker;
    // The layer being built, or "root layer".
    std::string layerName;
    // The precomposition assets being built around this layer, shared by one whole build.
    std::shared_ptr<PrecompositionPath> precompositionPath = std::make_shared<PrecompositionPath>();
    // The copies that the repeaters around these items make, multiplied (1 outside any repeater),
    // and whether the build has left copies of nested repeaters out (warned once a build).
    std::size_t repeatedCopies = 1;
    std::shared_ptr<bool> repeaterCopiesLeftOut = std::make_shared<bool>(false);

    std::string compatibilityIssueContext() const { return layerName; }
    void reportCompatibilityIssue(std::string_view message) const { tavelo::reportCompatibilityIssue(*this, message); }
};

inline constexpr std::string_view kRootLayerName = "root layer";

} // namespace tavelo
