/*
 * Finds an asset's picture by trying sources in a fixed order: image data within the name, a file
 * path looked up in the bundle, then the bundle's named images. The first path found is final: if
 * that file gives no image, the asset is reported missing and the named images are not tried.
 */
#include "tavelo/dynamic/BundleImageProvider.hpp"

#include "platform/uikit/UIImage.hpp"
#include "tavelo/model/Data+DataURL.hpp"

#include <filesystem>

namespace tavelo {

namespace {

// The directory appended as a path component, as the platform's path texts do it.
std::string appendingPathComponent(const std::string& path, const std::string& component) {
    // An empty part adds no slash: "Art" with "" stays "Art", and "" with "images" gives "images",
    // not the absolute "/images".
    if (component.empty()) return path;
    if (path.empty()) return component;
    return path + "/" + component;
}

} // namespace

BundleImageProvider::BundleImageProvider(std::shared_ptr<Bundle> bundle, std::optional<std::string> searchPath,
                                         std::string contentsGravity)
    : bundle_(std::move(bundle)), searchPath_(std::move(searchPath)), contentsGravity_(std::move(contentsGravity)) {}

CGImageRef BundleImageProvider::imageForAsset(const ImageAsset& asset) {
    // A name that is no data URL, or whose data makes no image, goes on to the bundle lookup.
    if (std::optional<Data> data = dataFromDataURLString(asset.name)) {
        if (UIImageRef image = UIImage::make(*data)) return image->cgImage();
    }
    std::optional<std::string> path;
    if (searchPath_) {
        path = bundle_->path(asset.name, std::nullopt, appendingPathComponent(*searchPath_, asset.directory));
        if (!path) path = bundle_->path(asset.name, std::nullopt, *searchPath_);
    } else {
        path = bundle_->path(asset.name, std::nullopt, asset.directory);
    }
    if (!path) path = bundle_->path(asset.name);
    if (path) {
        if (UIImageRef image = UIImage::make(std::filesystem::path(*path))) return image->cgImage();
        warnMissingImage(asset);
        return nullptr;
    }
    if (UIImageRef image = UIImage::named(asset.name, *bundle_)) return image->cgImage();
    warnMissingImage(asset);
    return nullptr;
}

} // namespace tavelo
