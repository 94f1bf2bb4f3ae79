/*
 * Draws a rectangle whose path is set at construction and whose fill colour is read again whenever
 * contents are rendered.
 */
#include "tavelo/mainthread/SolidCompositionLayer.hpp"

#include "tavelo/api/ConfiguredColor.hpp"

namespace tavelo {

namespace {

// Only red, green and blue are taken from the colour text; alpha is fixed at 1.
TaveloColor solidColor(const SolidLayerModel& model) {
    const HexColorComponents rgb = hexColorComponents(model.colorHex);
    return TaveloColor(rgb.red, rgb.green, rgb.blue, 1);
}

} // namespace

SolidCompositionLayer::SolidCompositionLayer(const SolidLayerModel& model)
    : CompositionLayer(model, CGSize{0, 0}), colorProperty_(makeNodeProperty(solidColor(model))) {
    solidShape_->setPath(CGPath::make(CGRect(0, 0, model.width, model.height)));
    contentsLayer()->addSublayer(solidShape_);
}

void SolidCompositionLayer::renderContents(CGFloat frame, bool) {
    // outputValue takes no frame, so the refresh has to bring the property to this frame before
    // the read.
    colorProperty_->refreshValue(frame);
    solidShape_->setFillColor(configuredCGColor(colorProperty_->typedContainer().outputValue()));
}

} // namespace tavelo
