/*
 * Holds the display scale in one atomic value, so reading the current traits is a single load and
 * a change shows up in the next copy taken.
 */
#include "platform/uikit/UITraitCollection.hpp"

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

namespace tavelo {

namespace {
std::atomic<CGFloat> currentScale{1};
} // namespace

UITraitCollection UITraitCollection::current() noexcept { return UITraitCollection{currentScale.load()}; }

void UITraitCollection::setCurrentDisplayScale(CGFloat scale) {
    // NaN fails isfinite, so it is refused along with infinities, zero and negatives; the throw
    // comes before the store, leaving the old scale in force.
    if (!(std::isfinite(scale) && scale > 0)) {
        throw std::invalid_argument("UITraitCollection: display scale " + std::to_string(scale) +
                                    " is not positive and finite");
    }
    currentScale.store(scale);
}

} // namespace tavelo
