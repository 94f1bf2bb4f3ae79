/*
 * Resolves the motion mode of an option and defines when two options are equal, with a hash to
 * match. A specific option answers from its stored mode; a dynamic one asks its provider on every
 * read and is identified by its data id alone.
 */
#include "tavelo/api/ReducedMotionOption.hpp"

#include "platform/uikit/UIAccessibility.hpp"

#include <typeindex>

namespace tavelo {

ReducedMotionMode SystemReducedMotionOptionProvider::currentReducedMotionMode() const {
    return UIAccessibilityIsReduceMotionEnabled() ? ReducedMotionMode::reducedMotion : ReducedMotionMode::standardMotion;
}

ReducedMotionOption ReducedMotionOption::systemReducedMotionToggle() {
    // Each call makes a new provider, yet two such options are equal because the type index serves
    // as their data id.
    return dynamic(std::make_shared<const SystemReducedMotionOptionProvider>(),
                   AnyHashable(std::type_index(typeid(SystemReducedMotionOptionProvider))));
}

ReducedMotionMode ReducedMotionOption::currentReducedMotionMode() const {
    return _dynamic ? _dynamic->provider->currentReducedMotionMode() : _mode;
}

bool operator==(const ReducedMotionOption& a, const ReducedMotionOption& b) {
    // A dynamic option never equals a specific one, even while its provider answers the same mode.
    if (a._dynamic && b._dynamic) return a._dynamic->dataID == b._dynamic->dataID;
    if (a._dynamic || b._dynamic) return false;
    return a._mode == b._mode;
}

} // namespace tavelo

std::size_t std::hash<tavelo::ReducedMotionOption>::operator()(const tavelo::ReducedMotionOption& option) const {
    if (const auto* dynamic = option.dynamicValue()) return dynamic->dataID.hash();
    return std::hash<tavelo::ReducedMotionMode>{}(*option.specificMode());
}
