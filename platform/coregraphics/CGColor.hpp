#pragma once

#include "platform/coregraphics/CGColorSpace.hpp"
#include "platform/coregraphics/CGGeometry.hpp"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tavelo {

class CGColor;
using CGColorRef = std::shared_ptr<const CGColor>;

// An immutable colour: the components of its space followed by alpha. Components are kept as
// given (no clamping), so that what the library hands in is what it reads back.
class CGColor {
public:
    // Null when the space is null or the count is not the space's components plus alpha.
    static CGColorRef create(const CGColorSpaceRef& space, std::span<const CGFloat> components);

    const CGColorSpaceRef& colorSpace() const noexcept { return space_; }
    std::size_t numberOfComponents() const noexcept { return components_.size(); }
    const std::vector<CGFloat>& components() const noexcept { return components_; }
    CGFloat alpha() const noexcept { return components_.back(); }

    // The colour in another space, or null when there is no such space. RGB spaces copy the
    // components; grey becomes (g, g, g) and RGB becomes grey by Rec. 709 luma.
    CGColorRef converted(const CGColorSpaceRef& to) const;

    // For messages, e.g. "CGColor(kCGColorSpaceDeviceRGB; 1, 0.5, 0, 1)".
    std::string description() const;

    // Same space (by name) and the same components; NaN is never equal.
    friend bool operator==(const CGColor& a, const CGColor& b) noexcept;

    CGColor(CGColorSpaceRef space, std::vector<CGFloat> components)
        : space_(std::move(space)), components_(std::move(components)) {}

private:
    CGColorSpaceRef space_;
    std::vector<CGFloat> components_;
};

inline CGColorRef CGColorCreate(const CGColorSpaceRef& space, std::span<const CGFloat> components) {
    return CGColor::create(space, components);
}

// Both null, or both present and equal.
bool CGColorEqualToColor(const CGColorRef& a, const CGColorRef& b) noexcept;

} // namespace tavelo
