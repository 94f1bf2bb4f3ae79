#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGPath.hpp"
#include "platform/coretext/CTFrame.hpp"
#include "platform/coretext/CTLine.hpp"
#include "platform/coretext/CTTypesetter.hpp"
#include "platform/coretext/NSAttributedString.hpp"

#include <memory>

namespace tavelo {

// Lays an attributed string out in frames.
//
// Lines stack from the top of the frame down. A line's height is its ascent + descent + leading
// (the largest of its fonts), times the paragraph's line height multiple when that is positive,
// capped by its maximum line height when that is positive; what that adds or takes goes to the
// top, so the baseline lies height − descent − leading below the line's top. The next line's top lies the
// height plus the paragraph's line spacing lower, never above the line's own top. Non-finite
// style values count as 0. Natural alignment, and the last line of a justified paragraph, align
// to the left or right as the paragraph runs; justified lines widen their inner spaces.
class CTFramesetter {
public:
    explicit CTFramesetter(NSAttributedStringRef string) : typesetter_(std::move(string)) {}

    // One line as the frame places it: its origin's x and its baseline's depth below the top.
    struct PlacedLine {
        CTLineRef line;
        CGFloat x;
        CGFloat baselineDepth;
    };
    struct Layout {
        std::vector<PlacedLine> lines;
        CGSize size;
        CFRange fitRange;
    };
    // The lines of the range in a box of that size that fit entirely; alignment needs a finite
    // width. A NaN width or height counts as unlimited, a negative one as 0.
    Layout layout(CFRange range, CGSize box) const;

private:
    CTTypesetter typesetter_;
};

using CTFramesetterRef = std::shared_ptr<const CTFramesetter>;

// Shapes the string once; frames and sizes are laid out from that. Null for a null string.
CTFramesetterRef CTFramesetterCreateWithAttributedString(const NSAttributedStringRef& string);

// The size the range takes when laid out within the constraints: the widest line without its
// trailing white space and the height of the lines that fit. `fitRange`, when given, receives
// the characters that fit. A null framesetter gives zero.
CGSize CTFramesetterSuggestFrameSizeWithConstraints(const CTFramesetterRef& framesetter, CFRange range,
                                                    CGSize constraints, CFRange* fitRange = nullptr);

// The range laid out in the path's bounding box (a rectangle as the framesetter is used), lines
// aligned by their paragraph style; a frame without lines for a null or empty path.
CTFrameRef CTFramesetterCreateFrame(const CTFramesetterRef& framesetter, CFRange range, const CGPathRef& path);

} // namespace tavelo
