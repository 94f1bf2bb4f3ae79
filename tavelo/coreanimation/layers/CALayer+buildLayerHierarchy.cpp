/*
 * Turns a list of layer models into a layer tree. The list is first split into pairs of a layer
 * and its optional matte, then each pair is built, wrapped in copies of its ancestors and added to
 * the parent layer. Matted pairs go into a container whose mask holds the matte's own ancestor
 * chain. A model that yields no layer is skipped, and a matte that yields none leaves its layer
 * unmasked.
 */
#include "tavelo/coreanimation/layers/CALayer+buildLayerHierarchy.hpp"

#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/coreanimation/layers/ImageLayer.hpp"
#include "tavelo/coreanimation/layers/PreCompLayer.hpp"
#include "tavelo/coreanimation/layers/ShapeLayer.hpp"
#include "tavelo/coreanimation/layers/SolidLayer.hpp"
#include "tavelo/coreanimation/layers/TextLayer.hpp"
#include "tavelo/model/ImageLayerModel.hpp"
#include "tavelo/model/LayerHierarchy.hpp"
#include "tavelo/model/PreCompLayerModel.hpp"
#include "tavelo/model/ShapeLayerModel.hpp"
#include "tavelo/model/SolidLayerModel.hpp"
#include "tavelo/model/TextLayerModel.hpp"

#include <optional>
#include <vector>

namespace tavelo {

namespace {

template <typename T>
std::shared_ptr<const T> as(const std::shared_ptr<const LayerModel>& model) {
    // Null when the model's class does not fit the type it declares; the factory then returns no
    // layer.
    return std::dynamic_pointer_cast<const T>(model);
}

} // namespace

std::shared_ptr<BaseCompositionLayer> makeCoreAnimationLayer(const std::shared_ptr<const LayerModel>& model,
                                                             const LayerContext& context) {
    LayerContext c = context;
    c.layerName = model->name;
    // Tested before the type, so a hidden model of any kind, even an unknown one, gives an empty
    // TransformLayer.
    if (model->hidden) return BaseCompositionLayer::make<TransformLayer>(model);
    switch (model->type) {
    case LayerType::precomp:
        if (auto precomp = as<PreCompLayerModel>(model)) return PreCompLayer::make(std::move(precomp), c);
        return nullptr;
    case LayerType::solid:
        if (auto solid = as<SolidLayerModel>(model)) return SolidLayer::make(std::move(solid));
        return nullptr;
    case LayerType::image:
        if (auto image = as<ImageLayerModel>(model)) return ImageLayer::make(std::move(image), c);
        return nullptr;
    case LayerType::null: return BaseCompositionLayer::make<TransformLayer>(model);
    case LayerType::shape:
        if (auto shape = as<ShapeLayerModel>(model)) return ShapeLayer::make(std::move(shape), c);
        return nullptr;
    case LayerType::text:
        if (auto text = as<TextLayerModel>(model)) return TextLayer::make(std::move(text), c);
        return nullptr;
    case LayerType::unknown: return nullptr;
    }
    // Reached by a type value that no case handles.
    return nullptr;
}

namespace {

// Both indices point into the layer list; `matteType` is none when there is no matte.
struct Pair {
    std::size_t layer;
    std::optional<std::size_t> matte;
    MatteType matteType = MatteType::none;
};

// Wraps `layer` in one TransformLayer per ancestor of the model at `start`, the outermost last.
std::shared_ptr<CALayer> parentChain(std::shared_ptr<CALayer> layer, const LayerModelList& layers,
                                     const std::vector<std::optional<std::size_t>>& parents, std::size_t start,
                                     const std::string& namePrefix) {
    // With parent P and grandparent Q the result is Q(P(layer)). Wrappers are made anew for each
    // child, since a layer can have just one superlayer. The walk ends only if `parents` has no
    // cycle.
    for (auto parent = parents[start]; parent; parent = parents[*parent]) {
        const auto& model = layers[*parent];
        auto wrapper = BaseCompositionLayer::make<TransformLayer>(model);
        // Renaming the wrapper leaves keypaths alone, as these use the model's name.
        wrapper->setName(namePrefix + " (parent, " + model->name + ")");
        wrapper->addSublayer(layer);
        layer = std::move(wrapper);
    }
    return layer;
}

} // namespace

void buildLayerHierarchy(CALayer& parent, const LayerModelList& layers, const LayerContext& context) {
    const auto parents = resolvedParents(layers);

    // The matte of a matted layer is listed just before it: walking from the back, it is the one
    // that follows.
    std::vector<Pair> pairs;
    // For [A, M, B, C] with B matted, the pairs are C, B with M, then A.
    for (std::size_t i = layers.size(); i-- > 0;) {
        const auto& matte = layers[i]->matte;
        if (matte && *matte != MatteType::none && i > 0) {
            pairs.push_back({i, i - 1, *matte});
            // Steps over the matte, so that it is not also drawn as a layer. A matted layer at
            // index 0 has no matte before it and is shown unmasked.
            --i;
        } else {
            pairs.push_back({i, std::nullopt, MatteType::none});
        }
    }

    for (const Pair& pair : pairs) {
        const auto& model = layers[pair.layer];
        auto layer = makeCoreAnimationLayer(model, context);
        if (!layer) continue;
        auto chain = parentChain(layer, layers, parents, pair.layer, model->name);
        if (!pair.matte || pair.matteType == MatteType::unknown) {
            parent.addSublayer(chain);
            continue;
        }
        const auto& matteModel = layers[*pair.matte];
        auto matteLayer = makeCoreAnimationLayer(matteModel, context);
        if (!matteLayer) {
            parent.addSublayer(chain);
            continue;
        }
        std::shared_ptr<CALayer> matteContent = matteLayer;
        // Over an opaque backing, xor leaves one minus the matte's alpha: 0.25 becomes 0.75. The
        // filter replaces any set for the matte's blend mode.
        if (pair.matteType == MatteType::invert) {
            auto opaque = InfiniteOpaqueAnimationLayer::make();
            opaque->setBackgroundColor(configuredCGColor(TaveloColor(0, 0, 0, 1)));
            opaque->addSublayer(matteLayer);
            matteLayer->setCompositingFilter(std::string("xor"));
            matteContent = opaque;
        }
        auto matteChain = parentChain(matteContent, layers, parents, *pair.matte,
                                      matteModel->name + " (mask of " + model->name + ")");
        // The mask sits on a container without a transform of its own, so the matte does not move
        // with the layer it masks.
        auto container = BaseAnimationLayer::make();
        container->setName(model->name + " (parent, masked)");
        container->addSublayer(chain);
        auto maskHolder = BaseAnimationLayer::make();
        maskHolder->addSublayer(matteChain);
        container->setMask(maskHolder);
        parent.addSublayer(container);
    }
}

} // namespace tavelo
