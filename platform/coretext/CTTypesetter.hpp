#pragma once

#include "platform/coretext/CTLine.hpp"
#include "platform/coretext/NSAttributedString.hpp"

#include <cstddef>
#include <vector>

namespace tavelo {

// Widths and heights within this of the space they must fit in still fit: sums of the same
// advances or heights, taken in another order, differ in their last bits.
inline constexpr CGFloat kCTLayoutTolerance = 1e-6;

// Shapes an attributed string once and breaks it into lines on demand.
//
// The text is cut into paragraphs at "\r\n", "\r", "\n", U+0085, U+2028 and U+2029; a separator
// at the very end starts no further line. Each paragraph takes the paragraph style and the font
// at its first character (Helvetica at the default size without a font attribute). Characters
// the font lacks are drawn in a fallback font (CTFontCreateForString); marks, controls and
// invisible characters stay in the font of the character before them. Runs are shaped left to
// right by HarfBuzz, line breaks are the opportunities ICU finds.
class CTTypesetter {
public:
    explicit CTTypesetter(NSAttributedStringRef string);

    const NSAttributedStringRef& attributedString() const noexcept { return _string; }

    // A line that breaking produced, before alignment.
    struct Break {
        std::size_t paragraph;
        std::size_t firstCluster;
        std::size_t endCluster;
        // Whether the line ends its paragraph (justification leaves such lines alone).
        bool endsParagraph;
    };

    // The lines of the characters from `start` to `end` (clamped to the string) that are at most
    // `width` wide. A cluster wider than the line still gets a line of its own.
    std::vector<Break> breakLines(std::size_t start, std::size_t end, CGFloat width) const;

    // The line of a break; `extraSpace` widens each white space between words (justification).
    CTLineRef line(const Break& lineBreak, CGFloat extraSpace = 0) const;
    // The number of white space clusters inside the line, trailing ones left out.
    std::size_t stretchableSpaces(const Break& lineBreak) const;

    const NSParagraphStyle& paragraphStyle(const Break& lineBreak) const noexcept {
        return _paragraphs[lineBreak.paragraph].style;
    }

private:
    struct ShapedRun {
        CTFontRef font;
        std::shared_ptr<const NSAttributes> attributes;
        std::vector<CGGlyph> glyphs;
        std::vector<CGPoint> offsets;
        std::vector<CGFloat> advances;
    };
    // The smallest unit that lines never split: one or more characters and their glyphs.
    struct Cluster {
        std::size_t start;
        std::size_t end;
        std::size_t run;
        std::size_t firstGlyph;
        std::size_t endGlyph;
        CGFloat advance;
        bool whitespace;
        bool breakBefore;
    };
    struct Paragraph {
        std::size_t start;
        std::size_t contentEnd;
        std::size_t end; // after the separator
        NSParagraphStyle style;
        CTFontRef font;
        std::vector<ShapedRun> runs;
        std::vector<Cluster> clusters;
    };

    void shapeParagraph(Paragraph& paragraph);
    void shapeSegment(Paragraph& paragraph, std::size_t start, std::size_t end, const CTFontRef& font,
                      const std::shared_ptr<const NSAttributes>& attributes);
    void markBreaks(Paragraph& paragraph) const;

    NSAttributedStringRef _string;
    std::vector<Paragraph> _paragraphs;
};

} // namespace tavelo
