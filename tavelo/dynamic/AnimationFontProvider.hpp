#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coretext/CTFont.hpp"

#include <string>

namespace tavelo {

// Turns the font family names of text documents into fonts.
class AnimationFontProvider {
public:
    virtual ~AnimationFontProvider() = default;
    virtual CTFontRef fontFor(const std::string& family, CGFloat size) = 0;
};

} // namespace tavelo
