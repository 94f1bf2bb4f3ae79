/*
 * Shows a picture in the contents layer, stretched to its bounds without keeping proportions
 * unless another gravity is set, and cut off at its edges.
 */
#include "tavelo/mainthread/ImageCompositionLayer.hpp"

namespace tavelo {

ImageCompositionLayer::ImageCompositionLayer(const ImageLayerModel& model, CGSize size)
    : CompositionLayer(model, size), imageReferenceID_(model.referenceID) {
    contentsLayer()->setMasksToBounds(true);
    contentsLayer()->setContentsGravity(std::string(kCAGravityResize));
}

void ImageCompositionLayer::setImage(CGImageRef image) {
    image_ = std::move(image);
    contentsLayer()->setContents(image_);
}

} // namespace tavelo
