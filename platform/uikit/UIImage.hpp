#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGImage.hpp"
#include "platform/foundation/Bundle.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

namespace tavelo {

class UIImage;
using UIImageRef = std::shared_ptr<const UIImage>;

// An immutable platform image over a CGImage, with the scale that relates its pixels to points.
class UIImage {
public:
    // UIImage(data:scale:): null when the bytes are not a PNG or JPEG within the decoding limits.
    static UIImageRef make(std::span<const std::uint8_t> data, CGFloat scale = 1);
    // UIImage(contentsOfFile:): null when the file cannot be read or decoded.
    static UIImageRef make(const std::filesystem::path& file);
    // UIImage(named:in:compatibleWith:) without traits or asset catalogues: the bundle's image file
    // of that name, or of that name with ".png" added; null when neither is found and decodes.
    static UIImageRef named(std::string_view name, const Bundle& bundle);
    // UIImage(cgImage:scale:): null for no image.
    static UIImageRef make(CGImageRef image, CGFloat scale = 1);

    const CGImageRef& cgImage() const noexcept { return image_; }
    CGFloat scale() const noexcept { return scale_; }
    // The size in points: pixels divided by the scale.
    CGSize size() const noexcept;

    UIImage(CGImageRef image, CGFloat scale) : image_(std::move(image)), scale_(scale) {}

private:
    CGImageRef image_;
    CGFloat scale_;
};

} // namespace tavelo
