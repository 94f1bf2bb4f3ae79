/*
 * Turns a stored size, or the size a block gives for a frame, into a three-part vector.
 */
#include "tavelo/dynamic/SizeValueProvider.hpp"

namespace tavelo {

namespace {
TaveloVector3D vector(CGSize size) noexcept { return {size.width, size.height, 1}; }
} // namespace

SizeValueProvider::SizeValueProvider(CGSize size)
    : size_(size), identity_(std::array<CGFloat, 2>{size.width, size.height}) {}

// The fresh identifier makes two providers built from the same block compare unequal.
SizeValueProvider::SizeValueProvider(Block block) : size_{0, 0}, block_(std::move(block)), identity_(UUID()) {}

void SizeValueProvider::setSize(CGSize size) {
    // The identity is left alone, so the provider still equals one made with its first size.
    size_ = size;
    hasUpdate_ = true;
}

ValueProviderStorage<TaveloVector3D> SizeValueProvider::storage() const {
    if (block_) {
        return ClosureStorage<TaveloVector3D>{[block = block_](CGFloat frame) { return vector(block(frame)); }};
    }
    return SingleValueStorage<TaveloVector3D>{vector(size_)};
}

bool SizeValueProvider::hasUpdate(CGFloat) const { return block_ || hasUpdate_; }

void SizeValueProvider::acknowledgeUpdate() {
    if (!block_) hasUpdate_ = false;
}

} // namespace tavelo
