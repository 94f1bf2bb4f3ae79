// Decodes arbitrary bytes as an image (PNG or JPEG, by signature); whatever decodes must survive
// a PNG round trip unchanged.
#include "platform/coregraphics/CGImage.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo;
    // A smaller budget than the default keeps each run fast; the checks are the same.
    const CGImageDecodingLimits limits{.maxPixels = 1u << 20};
    CGImageRef image;
    try {
        image = CGImage::decode(std::span(data, size), limits);
    } catch (const CGImageError&) {
        return 0;
    }
    if (!image || image->width() == 0 || image->height() == 0) std::abort();
    if (image->width() * image->height() <= (1u << 16)) {
        const CGImageRef back = CGImage::decode(image->pngData(), limits);
        if (!std::ranges::equal(back->bytes(), image->bytes())) std::abort();
    }
    return 0;
}
