#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coretext/CTFont.hpp"
#include "platform/coretext/NSParagraphStyle.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavelo {

// Attribute names, with the platform's raw values. Character arrays, so that they name map keys
// and look-ups alike.
inline constexpr char NSFontAttributeName[] = "NSFont";
inline constexpr char NSForegroundColorAttributeName[] = "NSColor";
// Points added after every character; present, it also turns the font's own kerning off.
inline constexpr char NSKernAttributeName[] = "NSKern";
// 0: only the ligatures the script requires; 1 (the default): the font's usual ligatures;
// 2: discretionary ligatures too.
inline constexpr char NSLigatureAttributeName[] = "NSLigature";
// A percentage of the font size: positive strokes the glyphs only, negative fills and strokes.
inline constexpr char NSStrokeWidthAttributeName[] = "NSStrokeWidth";
// The stroke's colour; without it the stroke takes the foreground colour.
inline constexpr char NSStrokeColorAttributeName[] = "NSStrokeColor";
inline constexpr char NSParagraphStyleAttributeName[] = "NSParagraphStyle";

// Numbers (kern, ligature, stroke width), fonts, colours, paragraph styles.
using NSAttributeValue = std::variant<CGFloat, CTFontRef, CGColorRef, NSParagraphStyleRef>;
using NSAttributes = std::map<std::string, NSAttributeValue, std::less<>>;

// The attribute of that name when it holds a T, else null.
template <class T>
const T* NSAttributeGet(const NSAttributes& attributes, std::string_view name) {
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : std::get_if<T>(&found->second);
}

// A range of UTF-16 code units.
struct NSRange {
    std::size_t location = 0;
    std::size_t length = 0;

    friend bool operator==(const NSRange&, const NSRange&) = default;
};

// Text with attributes over ranges. The text is kept in UTF-16 and every index and range counts
// UTF-16 code units, as the platform's strings do.
class NSAttributedString {
public:
    // Invalid UTF-8 becomes U+FFFD, one for each maximal invalid sequence.
    explicit NSAttributedString(std::string_view utf8, const NSAttributes& attributes = {});
    // Kept as given, lone surrogates included.
    explicit NSAttributedString(std::u16string utf16, const NSAttributes& attributes = {});

    const std::u16string& string() const noexcept { return string_; }
    std::size_t length() const noexcept { return string_.size(); }

    // A stretch of the text with one set of attributes. Runs cover the text in order; an empty
    // text has none.
    struct Run {
        NSRange range;
        std::shared_ptr<const NSAttributes> attributes;
    };
    const std::vector<Run>& runs() const noexcept { return runs_; }

    // The attributes at a code unit and the run they hold over; empty outside the text.
    const NSAttributes& attributes(std::size_t index, NSRange* effectiveRange = nullptr) const;

protected:
    // The part of the range inside the text.
    NSRange clamped(NSRange range) const noexcept;

    std::u16string string_;
    std::vector<Run> runs_;
};

class NSMutableAttributedString : public NSAttributedString {
public:
    using NSAttributedString::NSAttributedString;

    // Sets the attribute over the range; the part of the range outside the text is ignored.
    void addAttribute(std::string_view name, const NSAttributeValue& value, NSRange range);

private:
    // Makes a run start at the index, which lies inside the text.
    void splitAt(std::size_t index);
};

using NSAttributedStringRef = std::shared_ptr<const NSAttributedString>;

} // namespace tavelo
