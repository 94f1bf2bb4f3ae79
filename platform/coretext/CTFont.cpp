#include "platform/coretext/CTFont.hpp"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <memory>
#include <mutex>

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

// Loads the configuration on first use and releases it at exit, so that leak checkers see a
// clean process. Called under the lock.
bool fontconfigReady() {
    static const bool ready = [] {
        if (!FcInit()) {
            return false;
        }
        std::atexit([] {
            std::lock_guard guard(fontconfigLock());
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

} // namespace

CTFont::CTFont(std::string postScriptName, std::string familyName, CGFloat size, std::string filePath,
               int faceIndex)
    : _postScriptName(std::move(postScriptName)),
      _familyName(std::move(familyName)),
      _size(size),
      _filePath(std::move(filePath)),
      _faceIndex(faceIndex) {}

CTFontRef CTFontCreateWithName(std::string_view name, CGFloat size) {
    if (size == 0) {
        size = CTFontDefaultSize;
    }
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

} // namespace tavelo
