/*
 * Builds a gradient from parallel lists of colours and locations: each colour is converted to the
 * one space, paired with its location and sorted. The first bad input gives null, so a partly
 * built gradient never leaves here.
 */
#include "platform/coregraphics/CGGradient.hpp"

#include <algorithm>
#include <cmath>

namespace tavelo {

CGGradientRef CGGradient::make(const CGColorSpaceRef& space, std::span<const CGColorRef> colors,
                               std::span<const CGFloat> locations) {
    if (!space || colors.empty()) return nullptr;
    if (!locations.empty() && locations.size() != colors.size()) return nullptr;
    std::vector<Stop> stops;
    stops.reserve(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (!colors[i]) return nullptr;
        const CGColorRef color = colors[i]->converted(space);
        if (!color) return nullptr;
        Stop stop;
        if (locations.empty()) {
            // Three colours land at 0, 0.5 and 1. A single one is put at 0, as dividing by its
            // count less one would be 0 / 0.
            stop.location = colors.size() == 1 ? 0 : CGFloat(i) / CGFloat(colors.size() - 1);
        } else {
            if (!std::isfinite(locations[i])) return nullptr;
            stop.location = std::clamp(locations[i], CGFloat(0), CGFloat(1));
        }
        const auto& c = color->components();
        // The last component is alpha, so it stays out of the colour slots.
        for (std::size_t k = 0; k + 1 < c.size(); ++k) stop.components[k] = c[k];
        stop.alpha = c.back();
        stops.push_back(stop);
    }
    // Equal locations keep their given order, so a hard edge stays where it was put.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.location < b.location; });
    return std::make_shared<const CGGradient>(space, std::move(stops));
}

} // namespace tavelo
