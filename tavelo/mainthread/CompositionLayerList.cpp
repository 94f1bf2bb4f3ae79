/*
 * Turns a list of layer models into composition layers and arranges them for display.
 * makeCompositionLayers builds every layer and then links the parents; pairMattes takes such a
 * list, adds the layers to a parent back to front and hands mattes to the layers they mask. Both
 * rely on the layers keeping document order.
 */
#include "tavelo/mainthread/CompositionLayerList.hpp"

#include "tavelo/mainthread/PreCompositionLayer.hpp"
#include "tavelo/mainthread/ShapeCompositionLayer.hpp"
#include "tavelo/mainthread/SolidCompositionLayer.hpp"
#include "tavelo/model/ImageLayerModel.hpp"
#include "tavelo/model/PreCompLayerModel.hpp"
#include "tavelo/model/ShapeLayerModel.hpp"
#include "tavelo/model/SolidLayerModel.hpp"
#include "tavelo/model/TextLayerModel.hpp"

namespace tavelo {

namespace {

// Tests the model's kind by cast. A precomposition or image whose asset is not found falls through
// the remaining tests to the null layer at the end, so the result is never missing.
std::shared_ptr<CompositionLayer> makeCompositionLayer(const LayerModel& model, CompositionLayerBuild& build) {
    // Tested first, so a hidden layer of whatever kind keeps its timing and transform but builds
    // no content; a hidden text layer is not collected either.
    if (model.hidden) return std::make_shared<NullCompositionLayer>(model);
    if (const auto* shape = dynamic_cast<const ShapeLayerModel*>(&model)) {
        return std::make_shared<ShapeCompositionLayer>(*shape);
    }
    if (const auto* solid = dynamic_cast<const SolidLayerModel*>(&model)) {
        return std::make_shared<SolidCompositionLayer>(*solid);
    }
    if (const auto* precomp = dynamic_cast<const PreCompLayerModel*>(&model); precomp && build.assetLibrary) {
        const auto& assets = build.assetLibrary->precompAssets;
        if (const auto found = assets.find(precomp->referenceID); found != assets.end()) {
            return PreCompositionLayer::make(*precomp, *found->second, build);
        }
    }
    if (const auto* image = dynamic_cast<const ImageLayerModel*>(&model); image && build.assetLibrary) {
        const auto& assets = build.assetLibrary->imageAssets;
        if (const auto found = assets.find(image->referenceID); found != assets.end()) {
            return std::make_shared<ImageCompositionLayer>(*image, CGSize{found->second->width, found->second->height});
        }
    }
    if (const auto* text = dynamic_cast<const TextLayerModel*>(&model)) {
        // Works on a copy, so the shared prefix stays as it was for the sibling layers. With
        // prefix A, B a layer named Title gets the keys A, B, Title.
        std::vector<std::string> keys = build.keypathPrefix;
        keys.push_back(model.name);
        auto layer = std::make_shared<TextCompositionLayer>(*text, AnimationKeypath(std::move(keys)), build.textProvider,
                                                            build.fontProvider);
        build.textLayers.push_back(layer);
        return layer;
    }
    return std::make_shared<NullCompositionLayer>(model);
}

} // namespace

std::vector<std::shared_ptr<CompositionLayer>> makeCompositionLayers(const LayerModelList& models,
                                                                     CompositionLayerBuild& build) {
    std::vector<std::shared_ptr<CompositionLayer>> layers;
    layers.reserve(models.size());
    // Pushes exactly one layer per model, so that an index into the models is also an index into
    // the layers.
    for (const auto& model : models) layers.push_back(makeCompositionLayer(*model, build));
    // Linking waits until all layers exist, because a parent may come later in the document than
    // its child.
    const auto parents = resolvedParents(models);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (parents[i]) layers[i]->transformNode()->setParentNode(layers[*parents[i]]->transformNode());
    }
    return layers;
}

// For the document order M, A (matte type add), B the walk goes B, A, M. B and A become sublayers,
// M becomes A's mask, and animationLayers holds B, A, M. If A came first in the document, nothing
// would follow it in the walk and it would stay unmasked.
PairedCompositionLayers pairMattes(const std::vector<std::shared_ptr<CompositionLayer>>& layers,
                                   const CGRect& bounds, CALayer& parent) {
    PairedCompositionLayers paired;
    std::shared_ptr<CompositionLayer> pendingMatted;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const auto& layer = *it;
        layer->setBounds(bounds);
        // Done before the matte test, so mattes are listed too: they have no place among the
        // sublayers but still need their frames rendered.
        paired.animationLayers.push_back(layer);
        if (auto image = std::dynamic_pointer_cast<ImageCompositionLayer>(layer)) paired.imageLayers.push_back(image);
        if (pendingMatted) {
            pendingMatted->setMatteLayer(layer);
            pendingMatted = nullptr;
            // Skips the matte type check below, so a layer used as a matte never claims one
            // itself.
            continue;
        }
        parent.addSublayer(layer);
        const auto matte = layer->matteType();
        if (matte == MatteType::add || matte == MatteType::invert) pendingMatted = layer;
    }
    return paired;
}

} // namespace tavelo
