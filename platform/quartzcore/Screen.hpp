#pragma once

#include "platform/coregraphics/CGContext.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGImage.hpp"
#include "platform/quartzcore/CALayer.hpp"

#include <filesystem>
#include <memory>

namespace tavelo {

// The headless screen: an RGBA premultiplied bitmap of `size` points at `scale` pixels per
// point, whose user space has its origin at the top-left corner and y growing downwards.
class Screen {
public:
    // Null when the pixel size is not positive and finite or exceeds kCGContextMaxPixels.
    static std::unique_ptr<Screen> make(CGSize size, CGFloat scale = 1);

    CGSize size() const noexcept { return size_; }
    CGFloat scale() const noexcept { return scale_; }
    CGContext& context() noexcept { return *context_; }

    // Clears the bitmap, then draws the tree at the media time, the root placed in the screen's
    // point space by its position, anchor point and transform.
    void render(const CALayer& root, double mediaTime);
    CGImageRef image() { return context_->makeImage(); }
    // Throws CGImageError.
    void writePNG(const std::filesystem::path& file) { image()->writePNG(file); }

private:
    Screen(CGSize size, CGFloat scale, CGContextRef context);

    CGSize size_;
    CGFloat scale_;
    CGContextRef context_;
};

} // namespace tavelo
