#pragma once

#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/coreanimation/layers/BaseCompositionLayer.hpp"
#include "tavelo/coreanimation/layers/LayerContext.hpp"
#include "tavelo/model/LayerModel.hpp"

#include <memory>

namespace tavelo {

// The layer the engine shows for a layer model: none for the kinds it does not show. Passes on
// the failures of the layer's own build (compatibility errors in abort mode).
std::shared_ptr<BaseCompositionLayer> makeCoreAnimationLayer(const std::shared_ptr<const LayerModel>& model,
                                                             const LayerContext& context);

// Adds the layers of one composition to `parent`, from the back of the list to the front, so
// that the first layer is on top: each inside the chain of its parents (one TransformLayer per
// ancestor), a matted layer inside a container masked by its matte, the layer listed just before
// it. The first failure ends the build; the layers added before it stay.
void buildLayerHierarchy(CALayer& parent, const LayerModelList& layers, const LayerContext& context);

} // namespace tavelo
