#pragma once

#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/coreanimation/layers/BaseAnimationLayer.hpp"
#include "tavelo/model/Mask.hpp"

#include <memory>
#include <vector>

namespace tavelo {

// How this engine combines a mask mode: lighten adds, difference intersects.
MaskMode usableMode(MaskMode mode) noexcept;
// Whether the mask's path is drawn inverted: a subtracting mask that is not inverted, an adding
// mask that is; the other modes ignore the flag.
bool shouldInvert(const Mask& mask) noexcept;

// The half width of the square an inverted path is cut out of.
inline constexpr double kInvertedMaskExtent = 10'000'000;

// The path itself, or with `inverted` a square of kInvertedMaskExtent around the origin holding
// the path, which the even-odd rule turns into everything outside the path.
CGPathRef invertedPath(const CGPathRef& path, bool inverted);

// The masks of one layer, as the mask of its contents layer. Adding masks are sublayers of one
// container (their union); every other mask masks the container built so far, which a new
// container then holds (an intersection).
class MaskCompositionLayer final : public CALayer, public AnimationLayer {
public:
    // One layer of a MaskCompositionLayer: the mask's path, filled even-odd.
    class MaskLayer final : public CAShapeLayer, public AnimationLayer {
    public:
        explicit MaskLayer(std::shared_ptr<const Mask> mask);
        MaskLayer(InitLayer tag, const CALayer& layer);
        std::shared_ptr<CALayer> clonePresentation() const override;

        const std::shared_ptr<const Mask>& maskModel() const noexcept { return maskModel_; }
        // The "path" animation of the mask's shape.
        void installAnimations(const LayerAnimationContext& context) override;

    private:
        std::shared_ptr<const Mask> maskModel_;
    };

    static std::shared_ptr<MaskCompositionLayer> make(const std::vector<std::shared_ptr<const Mask>>& masks);

    MaskCompositionLayer() = default;
    MaskCompositionLayer(InitLayer tag, const CALayer& layer) : CALayer(tag, layer) {}
    std::shared_ptr<CALayer> clonePresentation() const override;

    // One per mask given, placed in the tree or not (mode none).
    const std::vector<std::shared_ptr<MaskLayer>>& maskLayers() const noexcept { return maskLayers_; }

    void installAnimations(const LayerAnimationContext& context) override;
    void layoutSublayers() override;

private:
    std::vector<std::shared_ptr<MaskLayer>> maskLayers_;
};

} // namespace tavelo
