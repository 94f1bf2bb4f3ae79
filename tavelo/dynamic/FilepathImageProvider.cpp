/*
 * Delivers a picture from the data URL in an asset's name or else from a file beneath one
 * directory. The directory is opened anew at each request, so files are looked up in its present
 * state, and no result is kept between calls.
 */
#include "tavelo/dynamic/FilepathImageProvider.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/uikit/UIImage.hpp"

#include <filesystem>
#include <optional>

namespace tavelo {

FilepathImageProvider::FilepathImageProvider(std::string_view filepath, std::string contentsGravity)
    : filepath_(URL::fileURL(filepath)), contentsGravity_(std::move(contentsGravity)) {}

FilepathImageProvider::FilepathImageProvider(URL filepath, std::string contentsGravity)
    : filepath_(std::move(filepath)), contentsGravity_(std::move(contentsGravity)) {}

CGImageRef FilepathImageProvider::imageForAsset(const ImageAsset& asset) {
    // If the URL does not parse, its data does not load or the data is no image, control falls
    // through to the file lookup.
    if (asset.name.starts_with("data:")) {
        if (std::optional<URL> url = URL::string(asset.name)) {
            if (std::optional<Data> data = loadData(*url)) {
                if (UIImageRef image = UIImage::make(*data)) return image->cgImage();
            }
        }
    }
    // The directory read as a bundle confines the names to it; the directory may appear or go
    // away between calls.
    if (const std::shared_ptr<Bundle> directory = Bundle::make(filepath_.path())) {
        // The bare name goes first: with "logo.png" both at the top and in the asset's directory
        // "images", the top one is used.
        std::optional<std::string> file = directory->path(asset.name);
        if (!file) file = directory->path(asset.name, std::nullopt, asset.directory);
        if (file) {
            const UIImageRef image = UIImage::make(std::filesystem::path(*file));
            // A file that was found ends the search even if it gives no image; the asset's
            // directory is not tried after it.
            return image ? image->cgImage() : nullptr;
        }
    }
    warnMissingImage(asset);
    return nullptr;
}

} // namespace tavelo
