#include "platform/coretext/CTFont.hpp"

#include <fontconfig/fontconfig.h>
#include <unicode/utf16.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace tavelo {

namespace {

// Tried after the asked-for name, before fontconfig's own choice.
constexpr const char* substituteFamilies[] = {"Liberation Sans", "DejaVu Sans"};
constexpr const char* lastResortName = "Helvetica";

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

std::string stringProperty(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) {
        return {};
    }
    return reinterpret_cast<const char*>(value);
}

// fontconfig's configuration is loaded once; matching against it is serialised here because
// the library's thread safety differs between versions.
std::mutex& fontconfigLock() {
    static std::mutex lock;
    return lock;
}

// An installed face that per-character fallback may take, with the characters it covers.
struct FallbackFace {
    std::string file;
    int index;
    std::string family;
    std::string postScriptName;
    FcCharSet* charset;
};

// Built on the first character that needs a fallback; under the lock.
struct FallbackList {
    bool built = false;
    std::vector<FallbackFace> faces;
};

// Never destroyed: the exit handler that releases fontconfig empties it, and may run after
// function statics are gone.
FallbackList& fallbackList() {
    static FallbackList& list = *new FallbackList;
    return list;
}

// Loads the configuration on first use and releases it at exit, so that leak checkers see a
// clean process. Called under the lock.
bool fontconfigReady() {
    static const bool ready = [] {
        if (!FcInit()) {
            return false;
        }
        std::atexit([] {
            std::lock_guard guard(fontconfigLock());
            for (FallbackFace& face : fallbackList().faces) {
                FcCharSetDestroy(face.charset);
            }
            fallbackList().faces.clear();
            FcFini();
        });
        return true;
    }();
    return ready;
}

// The font of a matched or listed face; nothing when fontconfig gave no file.
CTFontRef fontFrom(FcPattern* face, CGFloat size) {
    std::string file = stringProperty(face, FC_FILE);
    if (file.empty()) {
        return nullptr;
    }
    int index = 0;
    FcPatternGetInteger(face, FC_INDEX, 0, &index);
    std::string family = stringProperty(face, FC_FAMILY);
    std::string postScript = stringProperty(face, FC_POSTSCRIPT_NAME);
    return std::make_shared<const CTFont>(postScript.empty() ? family : postScript, family, size,
                                          std::move(file), index);
}

// The first installed face whose `object` is the given name (compared as fontconfig lists).
CTFontRef fontNamed(const char* object, const FcChar8* name, CGFloat size) {
    Pattern pattern(FcPatternCreate());
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_POSTSCRIPT_NAME, nullptr);
    CTFontRef font;
    if (pattern && objects && FcPatternAddString(pattern.get(), object, name)) {
        if (FcFontSet* set = FcFontList(nullptr, pattern.get(), objects)) {
            for (int i = 0; i < set->nfont && !font; ++i) {
                font = fontFrom(set->fonts[i], size);
            }
            FcFontSetDestroy(set);
        }
    }
    if (objects) {
        FcObjectSetDestroy(objects);
    }
    return font;
}

// Every installed face in fontconfig's order of preference after our substitutes. Under the lock.
const std::vector<FallbackFace>& fallbackFaces() {
    FallbackList& list = fallbackList();
    if (list.built || !fontconfigReady()) {
        return list.faces;
    }
    list.built = true;
    Pattern pattern(FcPatternCreate());
    if (!pattern) {
        return list.faces;
    }
    for (const char* substitute : substituteFamilies) {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(substitute));
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result);
    if (set == nullptr) {
        return list.faces;
    }
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* face = set->fonts[i];
        FcCharSet* charset = nullptr;
        std::string file = stringProperty(face, FC_FILE);
        if (file.empty() || FcPatternGetCharSet(face, FC_CHARSET, 0, &charset) != FcResultMatch) {
            continue;
        }
        int index = 0;
        FcPatternGetInteger(face, FC_INDEX, 0, &index);
        std::string family = stringProperty(face, FC_FAMILY);
        std::string postScript = stringProperty(face, FC_POSTSCRIPT_NAME);
        list.faces.push_back({std::move(file), index, family, postScript.empty() ? family : postScript,
                              FcCharSetCopy(charset)});
    }
    FcFontSetDestroy(set);
    return list.faces;
}

} // namespace

CGFloat CTFontSanitizedSize(CGFloat size) noexcept {
    if (!(size > 0) || !std::isfinite(size)) {
        return CTFontDefaultSize;
    }
    return std::min(size, kCTFontMaximumSize);
}

CTFont::CTFont(std::string postScriptName, std::string familyName, CGFloat size, std::string filePath,
               int faceIndex)
    : postScriptName_(std::move(postScriptName)),
      familyName_(std::move(familyName)),
      size_(CTFontSanitizedSize(size)),
      filePath_(std::move(filePath)),
      faceIndex_(faceIndex),
      face_(CTFontFace::shared(filePath_, faceIndex_)) {}

CGFloat CTFont::scale() const noexcept {
    return face_ ? size_ / face_->unitsPerEm() : 0;
}

CGAffineTransform CTFont::unitsToPoints() const noexcept {
    return CGAffineTransform::scale(scale(), scale());
}

CGFloat CTFont::ascent() const noexcept {
    return face_ ? face_->ascent() * scale() : 0;
}

CGFloat CTFont::descent() const noexcept {
    return face_ ? face_->descent() * scale() : 0;
}

CGFloat CTFont::leading() const noexcept {
    return face_ ? face_->leading() * scale() : 0;
}

CGFloat CTFont::capHeight() const noexcept {
    return face_ ? face_->capHeight() * scale() : 0;
}

CGFloat CTFont::xHeight() const noexcept {
    return face_ ? face_->xHeight() * scale() : 0;
}

unsigned CTFont::unitsPerEm() const noexcept {
    return face_ ? static_cast<unsigned>(face_->unitsPerEm()) : 0;
}

CGGlyph CTFont::glyph(char32_t codePoint) const noexcept {
    return face_ ? face_->glyph(codePoint) : 0;
}

CGSize CTFont::advance(CGGlyph glyph) const noexcept {
    return face_ ? CGSize{face_->advance(glyph) * scale(), 0} : CGSize{};
}

CGPathRef CTFont::path(CGGlyph glyph, const CGAffineTransform& transform) const {
    if (!face_) {
        return std::make_shared<const CGPath>();
    }
    return face_->outline(glyph)->copy(unitsToPoints().concatenating(transform));
}

CTFontRef CTFontCreateWithName(std::string_view name, CGFloat size) {
    size = CTFontSanitizedSize(size);
    // fontconfig reads C strings: a name cut at an embedded NUL is what it would see anyway.
    std::string wanted(name.substr(0, name.find('\0')));
    const auto* text = reinterpret_cast<const FcChar8*>(wanted.c_str());
    std::lock_guard guard(fontconfigLock());
    if (fontconfigReady()) {
        if (auto found = fontNamed(FC_POSTSCRIPT_NAME, text, size)) {
            return found;
        }
        // By family: fontconfig's aliases first ("Arial" finds its metric twin), then ours.
        Pattern pattern(FcPatternCreate());
        if (pattern) {
            FcPatternAddString(pattern.get(), FC_FAMILY, text);
            for (const char* substitute : substituteFamilies) {
                FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(substitute));
            }
            FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
            FcDefaultSubstitute(pattern.get());
            FcResult result = FcResultNoMatch;
            Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
            if (match) {
                if (auto font = fontFrom(match.get(), size)) {
                    return font;
                }
            }
        }
    }
    // Without any installed font there is still a font object, drawn by nobody.
    return std::make_shared<const CTFont>(lastResortName, lastResortName, size, std::string(), 0);
}

CTFontRef CTFontCreateForString(const CTFontRef& font, std::u16string_view text) {
    if (text.empty() || !font) {
        return font;
    }
    std::size_t offset = 0;
    UChar32 codePoint = 0;
    U16_NEXT(text.data(), offset, text.size(), codePoint);
    if (U16_IS_SURROGATE(codePoint)) {
        codePoint = 0xFFFD;
    }
    if (font->glyph(static_cast<char32_t>(codePoint)) != 0) {
        return font;
    }
    std::lock_guard guard(fontconfigLock());
    for (const FallbackFace& face : fallbackFaces()) {
        if (face.file == font->filePath() && face.index == font->faceIndex()) {
            continue;
        }
        if (FcCharSetHasChar(face.charset, static_cast<FcChar32>(codePoint))) {
            auto fallback =
                std::make_shared<const CTFont>(face.postScriptName, face.family, font->size(), face.file, face.index);
            if (fallback->glyph(static_cast<char32_t>(codePoint)) != 0) {
                return fallback;
            }
        }
    }
    return font;
}

} // namespace tavelo
