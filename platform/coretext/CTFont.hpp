#pragma once

#include "platform/coregraphics/CGGeometry.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace tavelo {

// A font face at a size, found through fontconfig. The face is named by its file and the index
// of the face inside it; a font for which no installed face was found has an empty path.
class CTFont {
public:
    CTFont(std::string postScriptName, std::string familyName, CGFloat size, std::string filePath, int faceIndex);

    const std::string& postScriptName() const noexcept { return _postScriptName; }
    const std::string& familyName() const noexcept { return _familyName; }
    CGFloat size() const noexcept { return _size; }
    const std::string& filePath() const noexcept { return _filePath; }
    int faceIndex() const noexcept { return _faceIndex; }

private:
    std::string _postScriptName;
    std::string _familyName;
    CGFloat _size;
    std::string _filePath;
    int _faceIndex;
};

using CTFontRef = std::shared_ptr<const CTFont>;

// The size a font takes when it is asked for at size 0.
inline constexpr CGFloat CTFontDefaultSize = 12.0;

// The font of the given name (a family or PostScript name) at the given size; 0 gives the
// default size. Always answers: a name that matches no installed font gets a substitute,
// Liberation Sans or DejaVu Sans where installed.
CTFontRef CTFontCreateWithName(std::string_view name, CGFloat size);

} // namespace tavelo
