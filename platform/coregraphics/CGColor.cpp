/*
 * Builds colours, converts them between grey and RGB, and prints and compares them. The results of
 * converted go through create, which refuses a component count that does not fit the target space.
 */
#include "platform/coregraphics/CGColor.hpp"

#include <charconv>

namespace tavelo {

CGColorRef CGColor::create(const CGColorSpaceRef& space, std::span<const CGFloat> components) {
    if (!space || components.size() != space->numberOfComponents() + 1) return nullptr;
    return std::make_shared<const CGColor>(space, std::vector<CGFloat>(components.begin(), components.end()));
}

CGColorRef CGColor::converted(const CGColorSpaceRef& to) const {
    if (!to) return nullptr;
    const CGFloat a = alpha();
    if (to->model() == space_->model()) return create(to, components_);
    if (to->model() == CGColorSpaceModel::rgb) {
        const CGFloat g = components_[0];
        const CGFloat rgba[] = {g, g, g, a};
        return create(to, rgba);
    }
    // What is left is RGB to grey. The weights add up to 1, so white (1, 1, 1) stays 1, while pure
    // green (0, 1, 0) gives 0.7152.
    const CGFloat luma = 0.2126 * components_[0] + 0.7152 * components_[1] + 0.0722 * components_[2];
    const CGFloat ga[] = {luma, a};
    return create(to, ga);
}

std::string CGColor::description() const {
    std::string text = "CGColor(" + space_->name() + ";";
    const char* separator = " ";
    for (CGFloat c : components_) {
        char buffer[32];
        // to_chars writes the shortest text that reads back as the same number, with no
        // terminating null, so result.ptr marks its end.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, c);
        text += separator;
        text.append(buffer, result.ptr);
        separator = ", ";
    }
    return text + ")";
}

bool operator==(const CGColor& a, const CGColor& b) noexcept {
    return *a.space_ == *b.space_ && a.components_ == b.components_;
}

bool CGColorEqualToColor(const CGColorRef& a, const CGColorRef& b) noexcept {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

} // namespace tavelo
