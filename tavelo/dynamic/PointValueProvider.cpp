/*
 * Turns a stored point, or the point a block gives for a frame, into a three-part vector.
 */
#include "tavelo/dynamic/PointValueProvider.hpp"

namespace tavelo {

namespace {
TaveloVector3D vector(CGPoint point) noexcept { return {point.x, point.y, 0}; }
} // namespace

PointValueProvider::PointValueProvider(CGPoint point)
    : point_(point), identity_(std::array<CGFloat, 2>{point.x, point.y}) {}

PointValueProvider::PointValueProvider(Block block) : point_{0, 0}, block_(std::move(block)), identity_(UUID()) {}

void PointValueProvider::setPoint(CGPoint point) {
    point_ = point;
    hasUpdate_ = true;
}

ValueProviderStorage<TaveloVector3D> PointValueProvider::storage() const {
    if (block_) {
        // Copies the block rather than capturing the provider, so the closure does not depend on
        // the provider's lifetime.
        return ClosureStorage<TaveloVector3D>{[block = block_](CGFloat frame) { return vector(block(frame)); }};
    }
    return SingleValueStorage<TaveloVector3D>{vector(point_)};
}

bool PointValueProvider::hasUpdate(CGFloat) const { return block_ || hasUpdate_; }

void PointValueProvider::acknowledgeUpdate() {
    // A block may give another point at any frame, so its provider keeps reporting updates.
    if (!block_) hasUpdate_ = false;
}

} // namespace tavelo
