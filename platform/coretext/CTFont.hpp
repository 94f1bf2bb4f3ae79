#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGPath.hpp"
#include "platform/coretext/CTFontFace.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace tavelo {

// A font face at a size, found through fontconfig. The face is named by its file and the index
// of the face inside it; a font for which no installed face was found has an empty path, no
// glyphs and zero metrics.
class CTFont {
public:
    // The size is taken as CTFontSanitizedSize gives it.
    CTFont(std::string postScriptName, std::string familyName, CGFloat size, std::string filePath, int faceIndex);

    const std::string& postScriptName() const noexcept { return postScriptName_; }
    const std::string& familyName() const noexcept { return familyName_; }
    CGFloat size() const noexcept { return size_; }
    const std::string& filePath() const noexcept { return filePath_; }
    int faceIndex() const noexcept { return faceIndex_; }
    // Null when the file could not be read.
    const std::shared_ptr<CTFontFace>& face() const noexcept { return face_; }

    // Metrics in points at the font's size: ascent above and descent below the baseline (both
    // positive), the extra line gap, the heights of capitals and of the lowercase x.
    CGFloat ascent() const noexcept;
    CGFloat descent() const noexcept;
    CGFloat leading() const noexcept;
    CGFloat capHeight() const noexcept;
    CGFloat xHeight() const noexcept;
    unsigned unitsPerEm() const noexcept;

    // The glyph of a code point, 0 when the font has none.
    CGGlyph glyph(char32_t codePoint) const noexcept;
    // The advance of a glyph in points.
    CGSize advance(CGGlyph glyph) const noexcept;
    // The glyph's outline in points, baseline at y 0, y up, then transformed; empty for glyphs
    // without an outline.
    CGPathRef path(CGGlyph glyph, const CGAffineTransform& transform = CGAffineTransformIdentity) const;
    // The transform from font units to points.
    CGAffineTransform unitsToPoints() const noexcept;

private:
    // Points per font unit; 0 without a face.
    CGFloat scale() const noexcept;

    std::string postScriptName_;
    std::string familyName_;
    CGFloat size_;
    std::string filePath_;
    int faceIndex_;
    std::shared_ptr<CTFontFace> face_;
};

using CTFontRef = std::shared_ptr<const CTFont>;

// The size a font takes when it is asked for at size 0.
inline constexpr CGFloat CTFontDefaultSize = 12.0;
// The largest size a font takes: glyph coordinates stay far from overflowing.
inline constexpr CGFloat kCTFontMaximumSize = 16384.0;

// Zero, negative and non-finite sizes give the default size; sizes above the maximum the maximum.
CGFloat CTFontSanitizedSize(CGFloat size) noexcept;

// The font of the given name (a family or PostScript name) at the given size (sanitised).
// Always answers: a name that matches no installed font gets a substitute, Liberation Sans or
// DejaVu Sans where installed.
CTFontRef CTFontCreateWithName(std::string_view name, CGFloat size);

// The font that draws the first code point of the text: the font itself when it has a glyph for
// it, otherwise the first installed font that has one (DejaVu Sans and Liberation Sans first), at
// the same size; the font itself when none has. Lone surrogates count as U+FFFD.
CTFontRef CTFontCreateForString(const CTFontRef& font, std::u16string_view text);

} // namespace tavelo
