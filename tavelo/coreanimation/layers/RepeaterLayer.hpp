#pragma once

#include "tavelo/coreanimation/layers/BaseAnimationLayer.hpp"
#include "tavelo/coreanimation/layers/RepeaterTransform.hpp"

#include <memory>
#include <optional>

namespace tavelo {

// One copy of what a repeater repeats, moved by the copy's transform. The caller adds the copy's
// layer as its only sublayer.
class RepeaterLayer final : public BaseAnimationLayer {
public:
    RepeaterLayer(const Repeater& repeater, std::size_t index);
    RepeaterLayer(InitLayer tag, const CALayer& layer);
    std::shared_ptr<CALayer> clonePresentation() const override;

    // The copy's layers first, then this layer's transform.
    void installAnimations(const LayerAnimationContext& context) override;

private:
    // Absent only on a presentation copy of another class.
    std::optional<RepeaterTransform> repeaterTransform_;
};

} // namespace tavelo
