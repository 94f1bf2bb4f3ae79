#include "tavelo/mainthread/InvertedMatteLayer.hpp"

#include "platform/coregraphics/CGContext.hpp"
#include "platform/quartzcore/Compositor.hpp"
#include "tavelo/api/ConfiguredColor.hpp"

namespace tavelo {

namespace {

// The matte's layers that draw themselves may not have been displayed yet in this pass.
void displayTree(CALayer& layer) {
    layer.displayIfNeeded();
    if (layer.mask()) displayTree(*layer.mask());
    for (const auto& sublayer : layer.sublayers()) displayTree(*sublayer);
}

} // namespace

std::shared_ptr<InvertedMatteLayer> InvertedMatteLayer::make(const std::shared_ptr<CompositionLayer>& inputMatte) {
    auto layer = std::make_shared<InvertedMatteLayer>(inputMatte);
    inputMatte->setLayerDelegate(layer);
    return layer;
}

InvertedMatteLayer::InvertedMatteLayer(std::shared_ptr<CompositionLayer> inputMatte) : inputMatte_(std::move(inputMatte)) {
    setAnchorPoint(CGPoint{0, 0});
    setBounds(inputMatte_->bounds());
    setNeedsDisplay();
}

void InvertedMatteLayer::didRenderFrame() {
    setBounds(inputMatte_->bounds());
    setContentsScale(inputMatte_->renderScale());
    setNeedsDisplay();
    displayIfNeeded();
}

void InvertedMatteLayer::draw(CGContext& context) {
    context.setFillColor(configuredCGColor(TaveloColor(0, 0, 0, 1)));
    context.fill(bounds());
    // The matte is drawn whole, then cut out of the black as one group.
    context.setBlendMode(CGBlendMode::destinationOut);
    displayTree(*inputMatte_);
    context.beginTransparencyLayer();
    render(*inputMatte_, context);
    context.endTransparencyLayer();
}

} // namespace tavelo
