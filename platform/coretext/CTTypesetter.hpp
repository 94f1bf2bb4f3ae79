#pragma once

#include "platform/coretext/CTLine.hpp"
#include "platform/coretext/NSAttributedString.hpp"

#include <cstddef>
#include <cstdint>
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
// invisible characters stay in the font of the character before them. Directions come from
// ICU's bidirectional algorithm (a paragraph takes the direction of its first strong character,
// left to right without one); runs are shaped by HarfBuzz in their direction, lines broken at
// the opportunities ICU finds and their runs put in visual order.
class CTTypesetter {
public:
    explicit CTTypesetter(NSAttributedStringRef string);

    const NSAttributedStringRef& attributedString() const noexcept { return string_; }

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
        return paragraphs_[lineBreak.paragraph].style;
    }
    // Whether the line's paragraph runs right to left (natural alignment is then to the right).
    bool isRightToLeft(const Break& lineBreak) const noexcept { return paragraphs_[lineBreak.paragraph].rightToLeft; }

private:
    struct ShapedRun {
        CTFontRef font;
        std::shared_ptr<const NSAttributes> attributes;
        std::vector<CGGlyph> glyphs;
        std::vector<CGPoint> offsets;
        std::vector<CGFloat> advances;
        // The embedding level: odd runs right to left, their glyphs in visual order.
        std::uint8_t level;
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
        bool rightToLeft;
        // The level of every code unit of the content; empty when all of it runs left to right.
        std::vector<std::uint8_t> levels;
        std::vector<ShapedRun> runs;
        std::vector<Cluster> clusters;
    };

    void shapeParagraph(Paragraph& paragraph);
    void shapeSegment(Paragraph& paragraph, std::size_t start, std::size_t end, const CTFontRef& font,
                      const std::shared_ptr<const NSAttributes>& attributes);
    void resolveLevels(Paragraph& paragraph) const;
    std::uint8_t levelAt(const Paragraph& paragraph, std::size_t index) const noexcept {
        return paragraph.levels.empty() ? 0 : paragraph.levels[index - paragraph.start];
    }
    void markBreaks(Paragraph& paragraph) const;

    NSAttributedStringRef string_;
    std::vector<Paragraph> paragraphs_;
};

} // namespace tavelo
