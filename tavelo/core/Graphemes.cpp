/*
 * Counts characters and finds character offsets in UTF-8 text through ICU, with shortcuts that
 * spare plain ASCII the trip. A walker binds its text to the thread's iterator in the constructor;
 * its methods then move that iterator, each first placing it at one end, so they can be repeated
 * in any order. The text's bytes are referenced, not copied, and must outlive the walker.
 */
#include "tavelo/core/Graphemes.hpp"

#include "platform/foundation/StringHelpers.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace tavelo {

namespace {

// One grapheme iterator per thread: creating one loads ICU's rules, far dearer than a match.
icu::BreakIterator* graphemeIterator() {
    // Runs once per thread, so a failed creation leaves null for the rest of that thread and later
    // walkers on it throw.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

bool isASCII(std::string_view text) noexcept {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

Graphemes::Graphemes(std::string_view text) : _iterator(graphemeIterator()) {
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&_text, text.data(), static_cast<int64_t>(text.size()), &status);
    if (_iterator == nullptr || U_FAILURE(status)) {
        throw std::runtime_error("ICU grapheme breaking is unavailable");
    }
    _iterator->setText(&_text, status);
}

std::size_t Graphemes::count() {
    // Counts the boundaries after the first: "e" with a combining accent (3 bytes) and then "x"
    // has boundaries 0, 3 and 4, which makes two characters.
    std::size_t n = 0;
    _iterator->first();
    while (_iterator->next() != icu::BreakIterator::DONE) {
        ++n;
    }
    return n;
}

std::optional<std::size_t> Graphemes::offsetAfterFirst(std::size_t n) {
    int32_t offset = _iterator->first();
    for (std::size_t i = 0; i < n; ++i) {
        offset = _iterator->next();
        if (offset == icu::BreakIterator::DONE) {
            return std::nullopt;
        }
    }
    return static_cast<std::size_t>(offset);
}

std::optional<std::size_t> Graphemes::offsetBeforeLast(std::size_t n) {
    // With n = 0 this stays at the text's size, while offsetAfterFirst(0) stays at 0.
    int32_t offset = _iterator->last();
    for (std::size_t i = 0; i < n; ++i) {
        offset = _iterator->previous();
        if (offset == icu::BreakIterator::DONE) {
            return std::nullopt;
        }
    }
    return static_cast<std::size_t>(offset);
}

bool oneByteCharacters(std::string_view text) noexcept {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != '\r';
    });
}

std::size_t characterCount(std::string_view text) {
    // Empty text passes and gives 0; "a\r\n" does not, being two characters in three bytes.
    if (oneByteCharacters(text)) return text.size();
    return Graphemes(text).count();
}

std::string uppercasedCharacters(std::string_view text) {
    // A carriage return does not matter to case mapping, so the looser ASCII test is enough here.
    if (isASCII(text)) return uppercased(text);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string upper;
    unicode.toUTF8String(upper);
    return upper;
}

} // namespace tavelo
