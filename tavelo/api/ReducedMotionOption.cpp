#include "tavelo/api/ReducedMotionOption.hpp"

#include "platform/uikit/UIAccessibility.hpp"

#include <typeindex>

namespace tavelo {

ReducedMotionMode SystemReducedMotionOptionProvider::currentReducedMotionMode() const {
    return UIAccessibilityIsReduceMotionEnabled() ? ReducedMotionMode::reducedMotion : ReducedMotionMode::standardMotion;
}

ReducedMotionOption ReducedMotionOption::systemReducedMotionToggle() {
    return dynamic(std::make_shared<const SystemReducedMotionOptionProvider>(),
                   AnyHashable(std::type_index(typeid(SystemReducedMotionOptionProvider))));
}

ReducedMotionMode ReducedMotionOption::currentReducedMotionMode() const {
    if (const auto* mode = std::get_if<ReducedMotionMode>(&_value)) return *mode;
    return std::get<Dynamic>(_value).provider->currentReducedMotionMode();
}

bool operator==(const ReducedMotionOption& a, const ReducedMotionOption& b) {
    const auto* modeA = std::get_if<ReducedMotionMode>(&a._value);
    const auto* modeB = std::get_if<ReducedMotionMode>(&b._value);
    if (modeA && modeB) return *modeA == *modeB;
    if (modeA || modeB) return false;
    return std::get<ReducedMotionOption::Dynamic>(a._value).dataID ==
           std::get<ReducedMotionOption::Dynamic>(b._value).dataID;
}

} // namespace tavelo

std::size_t std::hash<tavelo::ReducedMotionOption>::operator()(const tavelo::ReducedMotionOption& option) const {
    if (const auto* mode = std::get_if<tavelo::ReducedMotionMode>(&option.value())) {
        return std::hash<tavelo::ReducedMotionMode>{}(*mode);
    }
    return std::get<tavelo::ReducedMotionOption::Dynamic>(option.value()).dataID.hash();
}
