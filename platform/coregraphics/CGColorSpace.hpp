#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tavelo {

enum class CGColorSpaceModel { monochrome, rgb };

class CGColorSpace;
using CGColorSpaceRef = std::shared_ptr<const CGColorSpace>;

// A colour space, identified by its name. There is no colour management: the RGB spaces hold
// their components alike and conversion between them copies the components.
class CGColorSpace {
public:
    static constexpr std::string_view deviceRGB = "kCGColorSpaceDeviceRGB";
    static constexpr std::string_view sRGB = "kCGColorSpaceSRGB";
    static constexpr std::string_view deviceGray = "kCGColorSpaceDeviceGray";

    // One of the names above, or null for any other name (CGColorSpace(name:)).
    static CGColorSpaceRef named(std::string_view name);

    const std::string& name() const noexcept { return name_; }
    CGColorSpaceModel model() const noexcept { return model_; }
    // Colour components, alpha not counted.
    std::size_t numberOfComponents() const noexcept { return model_ == CGColorSpaceModel::rgb ? 3 : 1; }

    // CF-style: two spaces of the same name are equal, whichever object holds them.
    friend bool operator==(const CGColorSpace& a, const CGColorSpace& b) noexcept { return a.name_ == b.name_; }
    std::size_t hash() const noexcept;

    CGColorSpace(std::string name, CGColorSpaceModel model) : name_(std::move(name)), model_(model) {}

private:
    std::string name_;
    CGColorSpaceModel model_;
};

CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
CGColorSpaceRef CGColorSpaceCreateDeviceGray();

// Both null, or both present and equal.
bool CGColorSpaceEqualToColorSpace(const CGColorSpaceRef& a, const CGColorSpaceRef& b) noexcept;

} // namespace tavelo
