#pragma once

#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/coreanimation/layers/AnimationLayer.hpp"

#include <memory>
#include <vector>

namespace tavelo {

// How far the opaque backing of inverted mattes and gradient layers reach beyond their bounds.
inline constexpr double kExtendedContentPadding = 10'000;

// The base of every layer of the engine: installs the animations of its sublayers and mask, and
// lays out its sublayers to fill it.
class BaseAnimationLayer : public CALayer, public AnimationLayer {
public:
    static std::shared_ptr<BaseAnimationLayer> make() { return std::make_shared<BaseAnimationLayer>(); }

    BaseAnimationLayer() = default;
    BaseAnimationLayer(InitLayer tag, const CALayer& layer) : CALayer(tag, layer) {}

    std::shared_ptr<CALayer> clonePresentation() const override;

    // Each sublayer and then the mask that is an AnimationLayer, with the same context; the
    // first failure stops the walk.
    void installAnimations(const LayerAnimationContext& context) override;

    // The sublayers, then the mask.
    std::vector<std::shared_ptr<CALayer>> sublayersAndMask() const;

    void layoutSublayers() override;
};

// The layout every managed sublayer gets: a CustomLayoutLayer lays itself out in its
// superlayer's bounds; any other layer takes anchor (0, 0) and the superlayer's bounds. A mask
// is laid out in the bounds of the layer it masks.
void layoutManagedSublayer(CALayer& sublayer);

} // namespace tavelo
