#include "platform/coregraphics/CGBitmapPool.hpp"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace tavelo {
namespace {

// Blocks grow in steps of an eighth of their power of two, so that a bitmap a little larger or
// smaller than last frame's (a turning layer) still fits a kept block.
std::size_t blockCapacity(std::size_t bytes) {
    const int shift = std::max(12, int(std::bit_width(bytes)) - 3);
    const std::size_t step = std::size_t(1) << shift;
    return (bytes + step - 1) / step * step;
}

const cairo_user_data_key_t kLoanKey{};

} // namespace

struct CGBitmapPool::Loan {
    std::weak_ptr<CGBitmapPool> pool;
    Block block;
};

std::shared_ptr<CGBitmapPool> CGBitmapPool::make(std::size_t maxBytes) {
    return std::shared_ptr<CGBitmapPool>(new CGBitmapPool(maxBytes));
}

cairo_surface_t* CGBitmapPool::makeSurface(int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (width <= 0 || height <= 0 || stride <= 0) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    auto loan = std::make_unique<Loan>(Loan{weak_from_this(), take(bytes)});
    std::memset(loan->block.bytes.get(), 0, bytes);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(loan->block.bytes.get(), CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    if (cairo_surface_set_user_data(surface, &kLoanKey, loan.get(), returnLoan) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    loan.release();
    return surface;
}

CGBitmapPool::Block CGBitmapPool::take(std::size_t bytes) {
    {
        const std::lock_guard lock(mutex_);
        // The smallest kept block that fits without wasting more than a quarter of it, of those
        // the last given back (its pages are the likeliest to be in the cache).
        auto best = kept_.rend();
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            if (it->capacity >= bytes && it->capacity - bytes <= it->capacity / 4 &&
                (best == kept_.rend() || it->capacity < best->capacity))
                best = it;
        }
        if (best != kept_.rend()) {
            Block block = std::move(*best);
            kept_.erase(std::next(best).base());
            keptBytes_ -= block.capacity;
            return block;
        }
    }
    const std::size_t capacity = blockCapacity(bytes);
    return {std::make_unique_for_overwrite<std::uint8_t[]>(capacity), capacity};
}

void CGBitmapPool::giveBack(Block block) {
    const std::lock_guard lock(mutex_);
    if (block.capacity > maxBytes_) return;
    keptBytes_ += block.capacity;
    kept_.push_back(std::move(block));
    std::size_t freed = 0, evicted = 0;
    while (keptBytes_ - freed > maxBytes_) freed += kept_[evicted++].capacity;
    kept_.erase(kept_.begin(), kept_.begin() + std::ptrdiff_t(evicted));
    keptBytes_ -= freed;
}

void CGBitmapPool::returnLoan(void* loan) {
    std::unique_ptr<Loan> owned(static_cast<Loan*>(loan));
    if (const auto pool = owned->pool.lock()) pool->giveBack(std::move(owned->block));
}

std::size_t CGBitmapPool::keptBytes() const {
    const std::lock_guard lock(mutex_);
    return keptBytes_;
}

std::size_t CGBitmapPool::keptBlocks() const {
    const std::lock_guard lock(mutex_);
    return kept_.size();
}

} // namespace tavelo
