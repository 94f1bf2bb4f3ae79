/*
 * Makes images from bytes, files, bundle names or a CGImage. These routes end in the CGImage
 * overload, which refuses null and settles the scale before constructing. Decoding errors become
 * null on the way, which lets named move on to its next candidate.
 */
#include "platform/uikit/UIImage.hpp"

#include <cmath>

namespace tavelo {

namespace {

// A scale that is not positive and finite would make the size meaningless: it counts as 1.
CGFloat sanitisedScale(CGFloat scale) noexcept { return std::isfinite(scale) && scale > 0 ? scale : 1; }

} // namespace

UIImageRef UIImage::make(std::span<const std::uint8_t> data, CGFloat scale) {
    // Only CGImageError becomes null; other exceptions reach the caller.
    try {
        return make(CGImage::decode(data), scale);
    } catch (const CGImageError&) {
        return nullptr;
    }
}

UIImageRef UIImage::make(const std::filesystem::path& file) {
    try {
        return make(CGImage::decode(file), 1);
    } catch (const CGImageError&) {
        return nullptr;
    }
}

UIImageRef UIImage::named(std::string_view name, const Bundle& bundle) {
    using Type = std::optional<std::string_view>;
    // The exact name is tried first. A file that is found but does not decode does not end the
    // search, so "icon" can still give "icon.png".
    for (Type type : {Type(), Type("png")}) {
        if (std::optional<std::string> path = bundle.path(name, type)) {
            if (UIImageRef image = make(std::filesystem::path(*path))) return image;
        }
    }
    return nullptr;
}

UIImageRef UIImage::make(CGImageRef image, CGFloat scale) {
    if (!image) return nullptr;
    return std::make_shared<const UIImage>(std::move(image), sanitisedScale(scale));
}

CGSize UIImage::size() const noexcept {
    // A width of 300 pixels at scale 2 gives 150 points.
    return {static_cast<CGFloat>(image_->width()) / scale_, static_cast<CGFloat>(image_->height()) / scale_};
}

} // namespace tavelo
