#pragma once

#include "platform/coregraphics/CGImage.hpp"
#include "tavelo/mainthread/CompositionLayer.hpp"
#include "tavelo/model/ImageLayerModel.hpp"

#include <string>

namespace tavelo {

// An image layer of the asset's size; the picture arrives through the root's image provider.
class ImageCompositionLayer final : public CompositionLayer {
public:
    ImageCompositionLayer(const ImageLayerModel& model, CGSize size);

    const std::string& imageReferenceID() const noexcept { return imageReferenceID_; }
    const CGImageRef& image() const noexcept { return image_; }
    // None clears the picture.
    void setImage(CGImageRef image);
    void setImageContentsGravity(std::string gravity) { contentsLayer()->setContentsGravity(std::move(gravity)); }

private:
    std::string imageReferenceID_;
    CGImageRef image_;
};

} // namespace tavelo
