#pragma once

#include "tavelo/mainthread/CompositionLayer.hpp"

#include <memory>

namespace tavelo {

// The inverse of a track matte: opaque where the matte is transparent and transparent where it
// is opaque. It redraws every time its matte has rendered a frame.
class InvertedMatteLayer final : public CALayer, public CompositionLayerDelegate {
public:
    // Becomes the delegate of `inputMatte`.
    static std::shared_ptr<InvertedMatteLayer> make(const std::shared_ptr<CompositionLayer>& inputMatte);

    explicit InvertedMatteLayer(std::shared_ptr<CompositionLayer> inputMatte);

    const std::shared_ptr<CompositionLayer>& inputMatte() const noexcept { return inputMatte_; }

    void didRenderFrame() override;
    void draw(CGContext& context) override;

private:
    std::shared_ptr<CompositionLayer> inputMatte_;
};

} // namespace tavelo
