#pragma once

#include "platform/coregraphics/CGGeometry.hpp"

#include <memory>

namespace tavelo {

// Raw values as the platform numbers them.
enum class NSTextAlignment { left = 0, center = 1, right = 2, justified = 3, natural = 4 };

// Where lines may break: between words (words too long for a line break between characters), or
// between any two characters.
enum class NSLineBreakMode { byWordWrapping = 0, byCharWrapping = 1 };

// The paragraph settings of attributed text. Values are kept as given; layout reads them as
// CTFramesetter describes (non-finite values count as 0, the line distance never goes below 0).
struct NSParagraphStyle {
    NSTextAlignment alignment = NSTextAlignment::natural;
    // Added between the bottom of one line and the top of the next.
    CGFloat lineSpacing = 0;
    // Scales the natural line height; 0 leaves it.
    CGFloat lineHeightMultiple = 0;
    // Caps the line height; 0 leaves it uncapped.
    CGFloat maximumLineHeight = 0;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byWordWrapping;
};

using NSParagraphStyleRef = std::shared_ptr<const NSParagraphStyle>;

} // namespace tavelo
