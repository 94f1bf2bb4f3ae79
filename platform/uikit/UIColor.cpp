/*
 * Builds colours from components or an existing CGColor, and reads them back as red, green, blue
 * and alpha by switching on the colour space's model.
 */
#include "platform/uikit/UIColor.hpp"

namespace tavelo {

UIColorRef UIColor::make(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    const CGFloat components[] = {red, green, blue, alpha};
    return std::make_shared<const UIColor>(CGColorCreate(CGColorSpace::named(CGColorSpace::sRGB), components));
}

UIColorRef UIColor::make(CGFloat white, CGFloat alpha) {
    const CGFloat components[] = {white, alpha};
    return std::make_shared<const UIColor>(CGColorCreate(CGColorSpaceCreateDeviceGray(), components));
}

UIColorRef UIColor::make(CGColorRef color) {
    // Null is stopped here because getRed dereferences the stored colour without a check.
    if (!color) return nullptr;
    return std::make_shared<const UIColor>(std::move(color));
}

bool UIColor::getRed(CGFloat& red, CGFloat& green, CGFloat& blue, CGFloat& alpha) const noexcept {
    const std::vector<CGFloat>& c = color_->components();
    switch (color_->colorSpace()->model()) {
    case CGColorSpaceModel::rgb:
        red = c[0], green = c[1], blue = c[2], alpha = c[3];
        return true;
    case CGColorSpaceModel::monochrome:
        // Grey holds its level first and alpha second, so {0.5, 1} reads back as 0.5, 0.5, 0.5 and
        // 1.
        red = green = blue = c[0], alpha = c[1];
        return true;
    }
    return false;
}

} // namespace tavelo
