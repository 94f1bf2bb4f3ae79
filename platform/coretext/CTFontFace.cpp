/*
 * Opens a font file in both FreeType and HarfBuzz: metrics and outlines come from the first,
 * character mapping and advances from the second. The cache in `shared` holds weak references, so
 * it finds a face in use without keeping it alive. Outlines pass through the callbacks below into
 * a path in font units, which is then kept per glyph. One lock covers the cache and loading;
 * another, owned by the face, covers its glyph slot and kept outlines.
 */
#include "platform/coretext/CTFontFace.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <map>
#include <utility>

namespace tavelo {

namespace {

// State handed through FreeType's untyped user pointer. `open` is set once a contour has begun,
// which then needs closing before the next one or at the end.
struct OutlineSink {
    CGMutablePath* path;
    bool open = false;
};

CGPoint pointOf(const FT_Vector* v) {
    return {static_cast<CGFloat>(v->x), static_cast<CGFloat>(v->y)};
}

// FreeType closes every contour with a segment back to its start; the subpath is closed too so
// that strokes join there instead of capping.
int moveTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    if (sink->open) {
        sink->path->closeSubpath();
    }
    sink->path->move(pointOf(to));
    sink->open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    static_cast<OutlineSink*>(user)->path->addLine(pointOf(to));
    return 0;
}

// FreeType passes the control point first, while the path takes the end point first. Returning 0
// lets the decomposition go on.
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    static_cast<OutlineSink*>(user)->path->addQuadCurve(pointOf(to), pointOf(control));
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    static_cast<OutlineSink*>(user)->path->addCurve(pointOf(to), pointOf(control1), pointOf(control2));
    return 0;
}

} // namespace

std::shared_ptr<CTFontFace> CTFontFace::shared(const std::string& path, int index) {
    if (path.empty() || index < 0) {
        return nullptr;
    }
    static std::mutex cacheLock;
    static std::map<std::pair<std::string, int>, std::weak_ptr<CTFontFace>> cache;
    std::lock_guard guard(cacheLock);
    auto& slot = cache[{path, index}];
    if (auto face = slot.lock()) {
        return face;
    }
    // The cache lock stays held while loading, so two threads asking for the same face cannot both
    // build it. A failure erases the slot, and the destructor releases whatever was opened so far.
    std::shared_ptr<CTFontFace> face(new CTFontFace());
    if (FT_Init_FreeType(&face->library_) != 0 ||
        FT_New_Face(face->library_, path.c_str(), index, &face->face_) != 0 || face->face_->units_per_EM == 0 ||
        !FT_IS_SCALABLE(face->face_)) {
        cache.erase({path, index});
        return nullptr;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (blob == nullptr) {
        cache.erase({path, index});
        return nullptr;
    }
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    // The HarfBuzz face holds its own reference to the blob, and the font one to the face, so both
    // stay valid after these releases.
    hb_blob_destroy(blob);
    face->hbFont_ = hb_font_create(hbFace);
    hb_face_destroy(hbFace);

    FT_Face ft = face->face_;
    face->unitsPerEm_ = ft->units_per_EM;
    // With the scale equal to the em, HarfBuzz advances come out in font units.
    hb_font_set_scale(face->hbFont_, face->unitsPerEm_, face->unitsPerEm_);
    face->ascent_ = ft->ascender;
    face->descent_ = -ft->descender;
    // Line height less ascent and descent: height 1100, ascender 800 and descender -200 leave 100.
    face->leading_ = std::max(0, ft->height - ft->ascender + ft->descender);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // FreeType marks an absent table with version 0xFFFF, and these two heights exist only from
    // version 2 on. The fallback maps letters through `hbFont_`, which must be set by now.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->version >= 2 && os2->sCapHeight > 0) {
        face->capHeight_ = os2->sCapHeight;
        face->xHeight_ = os2->sxHeight;
    } else {
        face->capHeight_ = face->outlineTop(U'H');
        face->xHeight_ = face->outlineTop(U'x');
    }
    slot = face;
    return face;
}

// Members can be null after a failed load. The face goes before its library, because closing the
// library frees its faces too.
CTFontFace::~CTFontFace() {
    if (hbFont_ != nullptr) {
        hb_font_destroy(hbFont_);
    }
    if (face_ != nullptr) {
        FT_Done_Face(face_);
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

CGGlyph CTFontFace::glyph(char32_t codePoint) const noexcept {
    hb_codepoint_t glyph = 0;
    // A larger id would be cut to 16 bits and name a different glyph.
    if (!hb_font_get_nominal_glyph(hbFont_, codePoint, &glyph) || glyph > 0xFFFF) {
        return 0;
    }
    return static_cast<CGGlyph>(glyph);
}

int CTFontFace::advance(CGGlyph glyph) const noexcept {
    return hb_font_get_glyph_h_advance(hbFont_, glyph);
}

CGPathRef CTFontFace::outline(CGGlyph glyph) const {
    // Loading overwrites the face's single glyph slot, so the lock must last until the outline is
    // decomposed.
    std::lock_guard guard(lock_);
    if (auto found = outlines_.find(glyph); found != outlines_.end()) {
        return found->second;
    }
    auto path = CGMutablePath::make();
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        static const FT_Outline_Funcs funcs = {moveTo, lineTo, conicTo, cubicTo, 0, 0};
        OutlineSink sink{path.get()};
        if (FT_Outline_Decompose(&face_->glyph->outline, &funcs, &sink) == 0) {
            if (sink.open) {
                path->closeSubpath();
            }
        } else {
            // Drops a partly built outline. The empty path is kept like any other, so the glyph is
            // not tried again.
            path = CGMutablePath::make();
        }
    }
    CGPathRef outline = path->copy();
    outlines_.emplace(glyph, outline);
    return outline;
}

int CTFontFace::outlineTop(char32_t codePoint) const {
    CGPathRef path = outline(glyph(codePoint));
    return path->isEmpty() ? 0 : static_cast<int>(path->pathBoundingBox().maxY());
}

} // namespace tavelo
