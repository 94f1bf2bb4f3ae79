/*
 * Makes colour spaces from their known names, and hashes and compares them by name, so separately
 * made spaces of one name count as the same.
 */
#include "platform/coregraphics/CGColorSpace.hpp"

#include <functional>

namespace tavelo {

CGColorSpaceRef CGColorSpace::named(std::string_view name) {
    if (name == deviceRGB || name == sRGB)
        return std::make_shared<const CGColorSpace>(std::string(name), CGColorSpaceModel::rgb);
    if (name == deviceGray) return std::make_shared<const CGColorSpace>(std::string(name), CGColorSpaceModel::monochrome);
    return nullptr;
}

// Hashes just what operator== compares, the name, so that equal spaces have equal hashes.
std::size_t CGColorSpace::hash() const noexcept { return std::hash<std::string>{}(name_); }

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() { return CGColorSpace::named(CGColorSpace::deviceRGB); }

CGColorSpaceRef CGColorSpaceCreateDeviceGray() { return CGColorSpace::named(CGColorSpace::deviceGray); }

bool CGColorSpaceEqualToColorSpace(const CGColorSpaceRef& a, const CGColorSpaceRef& b) noexcept {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

} // namespace tavelo
