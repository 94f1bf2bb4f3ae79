#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coretext/CTFont.hpp"
#include "platform/coretext/NSAttributedString.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace tavelo {

using CFIndex = std::ptrdiff_t;

// A range of UTF-16 code units; in the framesetter's calls a length of 0 (or less) reaches to
// the end of the string, and a location before the start counts as 0.
struct CFRange {
    CFIndex location = 0;
    CFIndex length = 0;

    friend bool operator==(const CFRange&, const CFRange&) = default;
};

// Glyphs of one font and one set of attributes, shaped together.
struct CTRun {
    CTFontRef font;
    std::shared_ptr<const NSAttributes> attributes;
    CFRange stringRange;
    std::vector<CGGlyph> glyphs;
    // Where each glyph's origin lies, relative to the line's origin (baseline y 0).
    std::vector<CGPoint> positions;
};

// One laid-out line: its runs in drawing order and its typographic measures.
struct CTLine {
    std::vector<CTRun> glyphRuns;
    // The characters the line holds, a line or paragraph separator that ends it included.
    CFRange stringRange;
    CGFloat ascent = 0;
    CGFloat descent = 0;
    CGFloat leading = 0;
    // The advance of the whole line, and of the white space that ends it (which alignment and
    // the suggested size leave out).
    CGFloat width = 0;
    CGFloat trailingWhitespaceWidth = 0;
};

using CTLineRef = std::shared_ptr<const CTLine>;

} // namespace tavelo
