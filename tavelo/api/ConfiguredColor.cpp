/*
 * Builds a colour from the unchanged r, g, b and a values, in the colour space the shared
 * configuration holds at the time of the call.
 */
#include "tavelo/api/ConfiguredColor.hpp"

#include "tavelo/api/TaveloConfiguration.hpp"

#include <array>

namespace tavelo {

CGColorRef configuredCGColor(const TaveloColor& color) {
    const std::array<CGFloat, 4> components{color.r, color.g, color.b, color.a};
    return CGColorCreate(TaveloConfiguration::shared().colorSpace, components);
}

} // namespace tavelo
