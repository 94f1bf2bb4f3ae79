#pragma once

#include "tavelo/mainthread/CompositionLayer.hpp"
#include "tavelo/mainthread/ImageCompositionLayer.hpp"
#include "tavelo/mainthread/LayerImageProvider.hpp"
#include "tavelo/mainthread/TextCompositionLayer.hpp"
#include "tavelo/model/Asset.hpp"
#include "tavelo/model/LayerHierarchy.hpp"

#include <memory>
#include <vector>

namespace tavelo {

// What building the layers of a composition, and of the precompositions inside it, shares.
struct CompositionLayerBuild {
    std::shared_ptr<const AssetLibrary> assetLibrary;
    // Every image layer of the tree is registered here as it is built.
    LayerImageProvider& layerImageProvider;
    // The precomposition assets being built, so that an asset containing itself ends.
    PrecompositionPath& precompositionPath;
    CGFloat frameRate;
    std::shared_ptr<AnimationKeypathTextProvider> textProvider;
    std::shared_ptr<AnimationFontProvider> fontProvider;
    // Every text layer of the tree, collected as it is built, so that new providers reach them.
    std::vector<std::shared_ptr<TextCompositionLayer>>& textLayers;
    // The names of the precomposition layers being built, outermost first.
    std::vector<std::string> keypathPrefix;
};

// One composition layer per model, in document order, parented through their transform nodes
// (of duplicate indices the later layer is the parent; links that take part in a cycle and
// links to no layer are dropped). Hidden layers, null layers and layers whose asset is missing
// are null layers.
std::vector<std::shared_ptr<CompositionLayer>> makeCompositionLayers(const LayerModelList& models,
                                                                     CompositionLayerBuild& build);

// The layers of one composition in the order they render (the last of the document first), and
// the image layers among them.
struct PairedCompositionLayers {
    std::vector<std::shared_ptr<CompositionLayer>> animationLayers;
    std::vector<std::shared_ptr<ImageCompositionLayer>> imageLayers;
};

// Adds `layers` (document order) to `parent` from the last to the first, so the first is on
// top, each with `bounds`. A layer of matte type add or invert takes the layer just before it
// as its matte; a layer taken as a matte is rendered but is no sublayer, and is never matted.
PairedCompositionLayers pairMattes(const std::vector<std::shared_ptr<CompositionLayer>>& layers,
                                   const CGRect& bounds, CALayer& parent);

} // namespace tavelo
