#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace tavelo {

// Images come from untrusted documents and packages: these bound what one decode may cost.
// 8192 × 8192 RGBA is 256 MiB of pixels, and an encoded file may be as large as that: images of a
// document are a few megabytes, and a decode reads its whole file into memory.
inline constexpr std::uint64_t kCGImageMaxPixels = 8192ull * 8192ull;
inline constexpr std::size_t kCGImageMaxEncodedBytes = 256u << 20;
// Progressive JPEGs can repeat scans without end; real files have about ten.
inline constexpr int kCGImageMaxJPEGScans = 1000;

struct CGImageDecodingLimits {
    std::uint64_t maxPixels = kCGImageMaxPixels;
    std::size_t maxEncodedBytes = kCGImageMaxEncodedBytes;
    int maxJPEGScans = kCGImageMaxJPEGScans;
};

// Why an image could not be read or written; the message names the format and, where known, the
// byte offset or the size that was refused.
class CGImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CGImage;
using CGImageRef = std::shared_ptr<const CGImage>;

// An immutable bitmap: 8-bit RGBA in that byte order, alpha premultiplied, rows top to bottom.
class CGImage {
public:
    static constexpr std::size_t bitsPerComponent = 8;
    static constexpr std::size_t bytesPerPixel = 4;

    // Null when the sizes disagree: a zero dimension, rows shorter than width × 4 bytes, or fewer
    // than height × bytesPerRow bytes (the last row may stop at width × 4).
    static CGImageRef make(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                           std::vector<std::uint8_t> bytes);

    // PNG or JPEG, told apart by their signatures. Throws CGImageError.
    static CGImageRef decode(std::span<const std::uint8_t> data, const CGImageDecodingLimits& limits = {});
    static CGImageRef decode(const std::filesystem::path& file, const CGImageDecodingLimits& limits = {});

    std::size_t width() const noexcept { return width_; }
    std::size_t height() const noexcept { return height_; }
    std::size_t bytesPerRow() const noexcept { return bytesPerRow_; }
    std::span<const std::uint8_t> bytes() const noexcept { return bytes_; }
    // The premultiplied RGBA of one pixel.
    std::span<const std::uint8_t, 4> pixel(std::size_t x, std::size_t y) const noexcept {
        return std::span<const std::uint8_t, 4>(bytes_.data() + y * bytesPerRow_ + x * bytesPerPixel, 4);
    }

    // An 8-bit RGBA PNG of the image, alpha unpremultiplied. Throws CGImageError.
    std::vector<std::uint8_t> pngData() const;
    void writePNG(const std::filesystem::path& file) const;

    CGImage(std::size_t width, std::size_t height, std::size_t bytesPerRow, std::vector<std::uint8_t> bytes)
        : width_(width), height_(height), bytesPerRow_(bytesPerRow), bytes_(std::move(bytes)) {}

private:
    std::size_t width_;
    std::size_t height_;
    std::size_t bytesPerRow_;
    std::vector<std::uint8_t> bytes_;
};

} // namespace tavelo
