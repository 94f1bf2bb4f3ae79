#pragma once

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

// Walks the user-perceived characters (grapheme clusters) of a UTF-8 text; invalid bytes count as
// one character each. Every walker of a thread shares the thread's one iterator, so only the
// latest one made may be used.
class Graphemes {
public:
    // Throws std::runtime_error when ICU cannot break text into characters.
    explicit Graphemes(std::string_view text);
    ~Graphemes() { utext_close(&_text); }
    Graphemes(const Graphemes&) = delete;
    Graphemes& operator=(const Graphemes&) = delete;

    std::size_t count();
    // The byte offset after the first `n` characters, or nothing when there are fewer.
    std::optional<std::size_t> offsetAfterFirst(std::size_t n);
    // The byte offset before the last `n` characters, or nothing when there are fewer.
    std::optional<std::size_t> offsetBeforeLast(std::size_t n);

private:
    icu::BreakIterator* _iterator;
    UText _text = UTEXT_INITIALIZER;
};

// Text in which every byte is a character of its own: ASCII without a carriage return (which
// joins a following line feed). Most names are such text and skip ICU.
bool oneByteCharacters(std::string_view text) noexcept;

// The number of characters, as the platform's strings count them.
std::size_t characterCount(std::string_view text);

// The text in upper case by the full Unicode case mapping, which may change its length ("ß"
// becomes "SS"); no locale takes part.
std::string uppercasedCharacters(std::string_view text);

} // namespace tavelo
