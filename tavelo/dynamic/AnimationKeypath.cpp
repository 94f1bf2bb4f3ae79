#include "tavelo/dynamic/AnimationKeypath.hpp"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace tavelo {

namespace {

constexpr std::string_view anyLevel = "*";
constexpr std::string_view anyLevels = "**";

// One grapheme iterator per thread: creating one loads ICU's rules, far dearer than a match.
icu::BreakIterator* graphemeIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// Walks the grapheme boundaries of a UTF-8 text; invalid bytes count as one character each.
class Graphemes {
public:
    explicit Graphemes(std::string_view text) : _iterator(graphemeIterator()) {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&_text, text.data(), static_cast<int64_t>(text.size()), &status);
        if (_iterator == nullptr || U_FAILURE(status)) {
            throw std::runtime_error("ICU grapheme breaking is unavailable");
        }
        _iterator->setText(&_text, status);
    }
    ~Graphemes() { utext_close(&_text); }
    Graphemes(const Graphemes&) = delete;
    Graphemes& operator=(const Graphemes&) = delete;

    std::size_t count() {
        std::size_t n = 0;
        _iterator->first();
        while (_iterator->next() != icu::BreakIterator::DONE) {
            ++n;
        }
        return n;
    }

    // The byte offset after the first `n` characters, or nothing when there are fewer.
    std::optional<std::size_t> offsetAfterFirst(std::size_t n) {
        int32_t offset = _iterator->first();
        for (std::size_t i = 0; i < n; ++i) {
            offset = _iterator->next();
            if (offset == icu::BreakIterator::DONE) {
                return std::nullopt;
            }
        }
        return static_cast<std::size_t>(offset);
    }

    // The byte offset before the last `n` characters, or nothing when there are fewer.
    std::optional<std::size_t> offsetBeforeLast(std::size_t n) {
        int32_t offset = _iterator->last();
        for (std::size_t i = 0; i < n; ++i) {
            offset = _iterator->previous();
            if (offset == icu::BreakIterator::DONE) {
                return std::nullopt;
            }
        }
        return static_cast<std::size_t>(offset);
    }

private:
    icu::BreakIterator* _iterator;
    UText _text = UTEXT_INITIALIZER;
};

std::size_t graphemeCount(std::string_view text) {
    return Graphemes(text).count();
}

// Text in which every byte is a character of its own: ASCII without a carriage return (which
// joins a following line feed). Most layer names are such text and skip ICU.
bool oneByteCharacters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != '\r';
    });
}

} // namespace

AnimationKeypath::AnimationKeypath(std::string_view keypath) {
    std::size_t start = 0;
    while (true) {
        std::size_t dot = keypath.find('.', start);
        if (dot == std::string_view::npos) {
            _keys.emplace_back(keypath.substr(start));
            break;
        }
        _keys.emplace_back(keypath.substr(start, dot - start));
        start = dot + 1;
    }
}

std::string AnimationKeypath::string() const {
    std::string joined;
    for (std::size_t i = 0; i < _keys.size(); ++i) {
        if (i > 0) {
            joined += '.';
        }
        joined += _keys[i];
    }
    return joined;
}

std::optional<AnimationKeypath> AnimationKeypath::popKey(std::string_view name) const {
    if (_keys.empty() || !matchesKeypathKey(_keys[0], name) || _keys.size() == 1) {
        return std::nullopt;
    }
    if (_keys[0] == anyLevels) {
        if (matchesKeypathKey(_keys[1], name)) {
            return AnimationKeypath(std::vector<std::string>(_keys.begin() + 2, _keys.end()));
        }
        return *this;
    }
    return AnimationKeypath(std::vector<std::string>(_keys.begin() + 1, _keys.end()));
}

std::optional<std::string> AnimationKeypath::propertyKey() const {
    if (_keys.size() == 1) {
        return _keys[0];
    }
    if (_keys.size() == 2 && _keys[0] == anyLevels) {
        return _keys[1];
    }
    return std::nullopt;
}

std::size_t AnimationKeypath::hashValue() const noexcept {
    auto combine = [](std::size_t seed, std::size_t value) {
        return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    };
    std::size_t seed = combine(0, std::hash<std::size_t>{}(_keys.size()));
    for (const std::string& key : _keys) {
        seed = combine(seed, std::hash<std::string>{}(key));
    }
    return seed;
}

bool matchesKeypathKey(std::string_view key, std::string_view name) {
    if (key == anyLevel || key == anyLevels || key == name) {
        return true;
    }
    std::size_t star = key.find('*');
    if (star == std::string_view::npos) {
        return false;
    }
    std::string_view prefix = key.substr(0, star);
    std::string_view suffix = key.substr(star + 1);
    if (oneByteCharacters(name) && oneByteCharacters(key)) {
        return name.starts_with(prefix) && name.ends_with(suffix);
    }
    // The counts come first: every Graphemes shares the thread's one iterator.
    if (!prefix.empty()) {
        std::size_t count = graphemeCount(prefix);
        std::optional<std::size_t> end = Graphemes(name).offsetAfterFirst(count);
        if (!end || name.substr(0, *end) != prefix) {
            return false;
        }
    }
    if (!suffix.empty()) {
        std::size_t count = graphemeCount(suffix);
        std::optional<std::size_t> start = Graphemes(name).offsetBeforeLast(count);
        if (!start || name.substr(*start) != suffix) {
            return false;
        }
    }
    return true;
}

} // namespace tavelo
