/*
 * Trims Unicode white space from UTF-8 text, measures single UTF-8 sequences and maps the case of
 * ASCII letters. The trimming functions return views into the caller's text, so a result is valid
 * only as long as that text; the case functions return new strings. Trimming decodes forward from
 * the start and steps back over continuation bytes from the end, and a malformed byte counts as
 * text and stops it.
 */
#include "platform/foundation/StringHelpers.hpp"

#include <cstdint>

namespace tavelo {

namespace {

bool isWhiteSpace(char32_t c) noexcept {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The code point that starts at s[i] and its length in bytes; a byte that starts no valid
// sequence counts as itself (and is not white space).
std::pair<char32_t, std::size_t> decodeAt(std::string_view s, std::size_t i) noexcept {
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is
    // 4. A stray continuation byte gives 0.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) return {0xFFFD, 1};
    // The mask keeps the payload bits of the first byte: C2 A0 leaves 0x02, and the loop makes
    // 0x02 << 6 | 0x20 = 0xA0, a no-break space.
    char32_t value = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
        value = value << 6 | (next & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length]) return {0xFFFD, 1}; // an overlong form
    return {value, length};
}

// Length of the white space that ends s.
std::size_t trailingWhiteSpace(std::string_view s) noexcept {
    std::size_t end = s.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        const auto [c, length] = decodeAt(s, start);
        // The character must end exactly at end, or stray continuation bytes behind a space would
        // be cut off with it. For "a" and U+3000 (E3 80 80) start goes back from 3 to 1, and 1 + 3
        // is 4, so three bytes are trimmed.
        if (start + length != end || !isWhiteSpace(c)) break;
        end = start;
    }
    return s.size() - end;
}

} // namespace

std::string_view trimmingLeadingWhitespaceAndNewlines(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto [c, length] = decodeAt(text, i);
        if (!isWhiteSpace(c)) break;
        i += length;
    }
    return text.substr(i);
}

std::string_view trimmingWhitespaceAndNewlines(std::string_view text) noexcept {
    text = trimmingLeadingWhitespaceAndNewlines(text);
    text.remove_suffix(trailingWhiteSpace(text));
    return text;
}

// Needs i < text.size(), because the first byte is read before the bounds check.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char c = s[i];
    if (c < 0x80) return 1;
    std::size_t length;
    // These bound the second byte only. Raising low after E0 and F0 shuts out overlong forms;
    // lowering high shuts out surrogates after ED and values past U+10FFFF after F4.
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (s[i + 1] < low || s[i + 1] > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (s[i + k] < 0x80 || s[i + k] > 0xBF) return 0;
    return length;
}

std::string uppercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string lowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace tavelo
