#pragma once

#include "platform/coregraphics/CGPath.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;

namespace tavelo {

using CGGlyph = std::uint16_t;

// One face of a font file, shared by every font drawn from it: FreeType reads its metrics and
// outlines, HarfBuzz shapes with it. Metrics are in font units (y up, descent positive).
class CTFontFace {
public:
    // The shared face of the file, or null when the file is missing or holds no such face.
    // Faces live while a font uses them.
    static std::shared_ptr<CTFontFace> shared(const std::string& path, int index);

    ~CTFontFace();
    CTFontFace(const CTFontFace&) = delete;
    CTFontFace& operator=(const CTFontFace&) = delete;

    int unitsPerEm() const noexcept { return unitsPerEm_; }
    int ascent() const noexcept { return ascent_; }
    int descent() const noexcept { return descent_; }
    int leading() const noexcept { return leading_; }
    int capHeight() const noexcept { return capHeight_; }
    int xHeight() const noexcept { return xHeight_; }

    // The glyph the font's character map gives the code point; 0 (the missing glyph) when none.
    CGGlyph glyph(char32_t codePoint) const noexcept;
    // The horizontal advance in font units.
    int advance(CGGlyph glyph) const noexcept;
    // The outline in font units, closed subpaths; empty for glyphs without one (spaces, bitmaps,
    // glyphs the face does not have). Kept once read.
    CGPathRef outline(CGGlyph glyph) const;

    // For shaping; HarfBuzz fonts may be used from several threads at once.
    hb_font_t* harfBuzzFont() const noexcept { return hbFont_; }

private:
    CTFontFace() = default;
    // The height of the glyph's outline box, for faces whose OS/2 table lacks cap and x-heights.
    int outlineTop(char32_t codePoint) const;

    // FreeType faces are not safe across threads: every use of `face_` holds the lock.
    mutable std::mutex lock_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    mutable std::unordered_map<CGGlyph, CGPathRef> outlines_;
    int unitsPerEm_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    int leading_ = 0;
    int capHeight_ = 0;
    int xHeight_ = 0;
};

} // namespace tavelo
