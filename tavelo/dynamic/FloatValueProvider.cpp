/*
 * Vends a number either from a stored field or from a block, and whether a block is held decides
 * how storage, update reporting and acknowledgement behave.
 */
#include "tavelo/dynamic/FloatValueProvider.hpp"

namespace tavelo {

FloatValueProvider::FloatValueProvider(CGFloat value) : float_(value), identity_(value) {}

FloatValueProvider::FloatValueProvider(Block block) : float_(0), block_(std::move(block)), identity_(UUID()) {}

void FloatValueProvider::setFloatValue(CGFloat value) {
    float_ = value;
    hasUpdate_ = true;
}

ValueProviderStorage<TaveloVector1D> FloatValueProvider::storage() const {
    if (block_) {
        // The closure holds its own copy of the block, so it stays usable after the provider is
        // gone.
        return ClosureStorage<TaveloVector1D>{[block = block_](CGFloat frame) { return TaveloVector1D(block(frame)); }};
    }
    return SingleValueStorage<TaveloVector1D>{TaveloVector1D(float_)};
}

bool FloatValueProvider::hasUpdate(CGFloat) const { return block_ || hasUpdate_; }

void FloatValueProvider::acknowledgeUpdate() {
    if (!block_) hasUpdate_ = false;
}

} // namespace tavelo
