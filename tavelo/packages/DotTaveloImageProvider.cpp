/*
 * Decodes the images of an unpacked package folder into memory and answers image lookups from
 * them. make lists the folder once to refuse one with nothing in it, then loadImages lists it
 * again and fills the map that imageForAsset reads.
 */
#include "tavelo/packages/DotTaveloImageProvider.hpp"

#include "platform/archive/ZipArchive.hpp"
#include "platform/foundation/FileReadError.hpp"
#include "platform/uikit/UIImage.hpp"
#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/model/Data+DataURL.hpp"
#include "tavelo/packages/URL+DirectoryContents.hpp"

#include <string>

namespace tavelo {

std::shared_ptr<DotTaveloImageProvider> DotTaveloImageProvider::make(const URL& filepath, std::uint64_t maxPixels) {
    if (directoryContents(filepath).empty()) return nullptr;
    // Returned even when no file decodes, so the map may be empty.
    std::shared_ptr<DotTaveloImageProvider> provider(new DotTaveloImageProvider(filepath));
    provider->loadImages(maxPixels);
    return provider;
}

void DotTaveloImageProvider::loadImages(std::uint64_t maxPixels) {
    // The budget is spent in listing order: with maxPixels 100 and images of 60, 50 and 30 pixels,
    // the first and third load, since the second exceeds the 40 left and is skipped without being
    // charged.
    std::uint64_t remaining = maxPixels;
    for (const URL& url : directoryContents(filepath_)) {
        Data bytes;
        try {
            bytes = contentsOfFile(url.path(), kZipMaxEntryBytes);
        } catch (const FileReadError&) {
            continue;
        }
        const UIImageRef image = UIImage::make(bytes);
        if (!image || !image->cgImage()) continue;
        const std::uint64_t pixels = static_cast<std::uint64_t>(image->cgImage()->width()) * image->cgImage()->height();
        if (pixels > remaining) {
            const std::string name = url.lastPathComponent();
            TaveloLogger::shared()->warn([&] {
                return "Image \"" + name + "\" of the package not loaded: the package's images exceed " +
                       std::to_string(maxPixels) + " pixels";
            });
            continue;
        }
        remaining -= pixels;
        images_[url.lastPathComponent()] = image->cgImage();
    }
}

CGImageRef DotTaveloImageProvider::imageForAsset(const ImageAsset& asset) {
    // A data URL whose bytes do not decode as an image falls through to the lookup by name.
    if (const std::optional<Data> data = dataFromDataURLString(asset.name)) {
        if (const UIImageRef image = UIImage::make(*data); image && image->cgImage()) return image->cgImage();
    }
    const auto found = images_.find(asset.name);
    return found == images_.end() ? nullptr : found->second;
}

} // namespace tavelo
