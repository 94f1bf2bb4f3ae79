/*
 * Turns a range of text into placed lines by taking breaks from the typesetter and stacking them
 * until one no longer fits. `layout` does the work for both size suggestions and frames, so the
 * two agree on breaks and heights. It measures depth downwards from the top of the box, and
 * `CTFramesetterCreateFrame` turns that into origins with y up.
 */
#include "platform/coretext/CTFramesetter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavelo {

namespace {

CGFloat finiteOrZero(CGFloat value) {
    return std::isfinite(value) ? value : 0;
}

// NaN is tested first because a comparison with it is false either way and would not give a
// dependable maximum.
CGFloat boxLength(CGFloat value) {
    return std::isnan(value) ? std::numeric_limits<CGFloat>::infinity() : std::max<CGFloat>(value, 0);
}

// The multiple applies before the cap: ascent 12, descent 4 and multiple 1.5 give 24, which a
// maximum of 20 cuts to 20.
CGFloat lineHeight(const CTLine& line, const NSParagraphStyle& style) {
    CGFloat height = line.ascent + line.descent + line.leading;
    CGFloat multiple = finiteOrZero(style.lineHeightMultiple);
    if (multiple > 0) {
        height *= multiple;
    }
    CGFloat maximum = finiteOrZero(style.maximumLineHeight);
    if (maximum > 0) {
        height = std::min(height, maximum);
    }
    return height;
}

} // namespace

CTFramesetter::Layout CTFramesetter::layout(CFRange range, CGSize box) const {
    Layout result{{}, CGSize::zero(), {0, 0}};
    const NSAttributedStringRef& string = typesetter_.attributedString();
    if (!string) {
        return result;
    }
    const auto length = static_cast<CFIndex>(string->length());
    const CFIndex start = std::clamp<CFIndex>(range.location, 0, length);
    // Comparing with what remains after `start` avoids overflow in a sum with a huge length. In a
    // string of 10, location 4 and length 100 end at 10.
    const CFIndex end = range.length <= 0 ? length : start + std::min(range.length, length - start);
    const CGFloat width = boxLength(box.width);
    const CGFloat height = boxLength(box.height);
    result.fitRange = {start, 0};

    CGFloat top = 0;
    for (const CTTypesetter::Break& lineBreak :
         typesetter_.breakLines(static_cast<std::size_t>(start), static_cast<std::size_t>(end), width)) {
        const NSParagraphStyle& style = typesetter_.paragraphStyle(lineBreak);
        CTLineRef line = typesetter_.line(lineBreak);
        const CGFloat lineHeightValue = lineHeight(*line, style);
        // The first line too tall for the remaining space ends the layout, even if a later one
        // would be short enough. The tolerance keeps rounding from dropping a line that just fits.
        if (top + lineHeightValue > height + kCTLayoutTolerance) {
            break;
        }
        const CGFloat ink = line->width - line->trailingWhitespaceWidth;
        // Right to left, the white space that ends the line hangs on its left.
        const bool rightToLeft = typesetter_.isRightToLeft(lineBreak);
        const CGFloat hanging = rightToLeft ? line->trailingWhitespaceWidth : 0;
        // Moves hanging white space outside the left edge so that the ink starts at 0. This also
        // holds when the width is infinite and no alignment applies.
        CGFloat x = -hanging;
        if (std::isfinite(width)) {
            NSTextAlignment alignment = style.alignment;
            if (alignment == NSTextAlignment::natural ||
                (alignment == NSTextAlignment::justified && lineBreak.endsParagraph)) {
                alignment = rightToLeft ? NSTextAlignment::right : NSTextAlignment::left;
            }
            switch (alignment) {
            // With width 100, ink 60 and 5 hanging, x is 35 here and 15 when centred, so the ink
            // starts at 40 or 20.
            case NSTextAlignment::right: x = width - ink - hanging; break;
            case NSTextAlignment::center: x = (width - ink) / 2 - hanging; break;
            case NSTextAlignment::justified:
                if (ink < width) {
                    // A line without stretchable spaces stays as it is, which also avoids dividing
                    // by zero. Width 100, ink 88 and 4 spaces widen each space by 3.
                    if (std::size_t spaces = typesetter_.stretchableSpaces(lineBreak)) {
                        line = typesetter_.line(lineBreak, (width - ink) / static_cast<CGFloat>(spaces));
                    }
                }
                break;
            case NSTextAlignment::left:
            case NSTextAlignment::natural: break;
            }
        }
        result.lines.push_back({line, x, top + lineHeightValue - line->descent - line->leading});
        // `ink` was measured before justification, so the reported width is the natural one, not
        // the stretched one.
        result.size.width = std::max(result.size.width, ink);
        result.size.height = top + lineHeightValue;
        result.fitRange.length = line->stringRange.location + line->stringRange.length - start;
        // Spacing is added after the size is recorded, so none counts below the last line. A
        // height of 20 with spacing -30 advances by 0, not upwards.
        top += std::max<CGFloat>(0, lineHeightValue + finiteOrZero(style.lineSpacing));
    }
    return result;
}

CTFramesetterRef CTFramesetterCreateWithAttributedString(const NSAttributedStringRef& string) {
    return string ? std::make_shared<const CTFramesetter>(string) : nullptr;
}

CGSize CTFramesetterSuggestFrameSizeWithConstraints(const CTFramesetterRef& framesetter, CFRange range,
                                                    CGSize constraints, CFRange* fitRange) {
    if (!framesetter) {
        if (fitRange) {
            *fitRange = {0, 0};
        }
        return CGSize::zero();
    }
    CTFramesetter::Layout layout = framesetter->layout(range, constraints);
    if (fitRange) {
        *fitRange = layout.fitRange;
    }
    return layout.size;
}

CTFrameRef CTFramesetterCreateFrame(const CTFramesetterRef& framesetter, CFRange range, const CGPathRef& path) {
    if (!framesetter || CGPathIsEmpty(path)) {
        return std::make_shared<const CTFrame>(CGRect::zero(), std::vector<CTLineRef>{}, std::vector<CGPoint>{},
                                               CFRange{});
    }
    CGRect bounds = path->boundingBox();
    CTFramesetter::Layout layout = framesetter->layout(range, bounds.size);
    std::vector<CTLineRef> lines;
    std::vector<CGPoint> origins;
    lines.reserve(layout.lines.size());
    origins.reserve(layout.lines.size());
    for (const CTFramesetter::PlacedLine& placed : layout.lines) {
        lines.push_back(placed.line);
        // Flips depth into height above the bottom edge: depth 20 in a box 200 high gives y 180.
        // The box's own origin is left out, since `CTFrame::draw` adds it.
        origins.push_back({placed.x, bounds.height() - placed.baselineDepth});
    }
    return std::make_shared<const CTFrame>(bounds, std::move(lines), std::move(origins), layout.fitRange);
}

} // namespace tavelo
