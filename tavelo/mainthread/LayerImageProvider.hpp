#pragma once

#include "tavelo/dynamic/AnimationImageProvider.hpp"
#include "tavelo/mainthread/ImageCompositionLayer.hpp"
#include "tavelo/model/Asset.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavelo {

// Hands the pictures of the image provider to every image layer of the tree.
class LayerImageProvider {
public:
    using Assets = std::map<std::string, std::shared_ptr<const ImageAsset>>;

    LayerImageProvider(std::shared_ptr<AnimationImageProvider> imageProvider, Assets assets);

    const std::shared_ptr<AnimationImageProvider>& imageProvider() const noexcept { return imageProvider_; }
    void setImageProvider(std::shared_ptr<AnimationImageProvider> provider) { imageProvider_ = std::move(provider); }
    const std::vector<std::shared_ptr<ImageCompositionLayer>>& imageLayers() const noexcept { return imageLayers_; }

    // Keeps the layers whose asset is known; the others never receive a picture.
    void registerImageLayers(const std::vector<std::shared_ptr<ImageCompositionLayer>>& layers);
    // Every registered layer asks the provider for its picture and gravity again.
    void applyImages();

private:
    std::vector<std::shared_ptr<ImageCompositionLayer>> imageLayers_;
    Assets imageAssets_;
    std::shared_ptr<AnimationImageProvider> imageProvider_;
};

} // namespace tavelo
