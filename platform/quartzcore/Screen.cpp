/*
 * Owns one bitmap context for its whole life: make checks the pixel size before allocating, the
 * constructor flips the axes once, and each render draws over that same base transform.
 */
#include "platform/quartzcore/Screen.hpp"

#include "platform/quartzcore/Compositor.hpp"

#include <cmath>

namespace tavelo {

Screen::Screen(CGSize size, CGFloat scale, CGContextRef context)
    : size_(size), scale_(scale), context_(std::move(context)) {
    // Turns top-left points into bottom-up pixels: at scale 2 and 200 pixels high, y = 10 lands at
    // 200 − 20 = 180.
    context_->concatenate({scale, 0, 0, -scale, 0, CGFloat(context_->height())});
}

std::unique_ptr<Screen> Screen::make(CGSize size, CGFloat scale) {
    const double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
    // Written as a negation so that NaN is refused too, before the casts to size_t.
    if (!(w >= 1 && h >= 1) || !std::isfinite(w * h) || w * h > double(kCGContextMaxPixels)) return nullptr;
    CGContextRef context = CGContext::makeRGBA(std::size_t(w), std::size_t(h));
    if (!context) return nullptr;
    return std::unique_ptr<Screen>(new Screen(size, scale, std::move(context)));
}

void Screen::render(const CALayer& root, double mediaTime) {
    context_->saveGState();
    context_->setBlendMode(CGBlendMode::normal);
    context_->setAlpha(1);
    context_->clear(CGRect(0, 0, size_.width, size_.height));
    Compositor::render(root, mediaTime, *context_);
    context_->restoreGState();
}

} // namespace tavelo
