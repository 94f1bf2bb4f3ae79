/*
 * Vends a colour from a block, keyframes or a fixed value, tested in that order. The update flag
 * starts raised; setColor raises it again and acknowledgeUpdate lowers it for a fixed colour only,
 * so the other sources keep reporting updates.
 */
#include "tavelo/dynamic/ColorValueProvider.hpp"

namespace tavelo {

namespace {
const TaveloColor opaqueBlack(0, 0, 0, 1);
}

ColorValueProvider::ColorValueProvider(TaveloColor color) : color_(color), identity_(color) {}

// The copy into keyframes_ must precede the move into identity_; the members' declaration order
// ensures it.
ColorValueProvider::ColorValueProvider(std::vector<Keyframe<TaveloColor>> keyframes)
    : color_(opaqueBlack), keyframes_(keyframes), identity_(std::move(keyframes)) {}

// Functions cannot be compared, so a new identifier keeps providers made separately from the same
// block unequal.
ColorValueProvider::ColorValueProvider(Block block)
    : color_(opaqueBlack), block_(std::move(block)), identity_(UUID()) {}

// With a block or keyframes in place, storage() still vends those, not this colour.
void ColorValueProvider::setColor(TaveloColor color) {
    color_ = color;
    hasUpdate_ = true;
}

ValueProviderStorage<TaveloColor> ColorValueProvider::storage() const {
    if (block_) return ClosureStorage<TaveloColor>{block_};
    if (keyframes_) return KeyframesStorage<TaveloColor>{*keyframes_};
    return SingleValueStorage<TaveloColor>{color_};
}

bool ColorValueProvider::hasUpdate(CGFloat) const { return block_ || hasUpdate_; }

void ColorValueProvider::acknowledgeUpdate() {
    // Keyframes and blocks vend a new value at every frame.
    if (!block_ && !keyframes_) hasUpdate_ = false;
}

} // namespace tavelo
