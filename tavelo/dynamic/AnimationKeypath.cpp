/*
 * Splits, joins, matches and consumes dotted keypaths as a search descends through named nodes. At
 * each node popKey gives the path left for the children, and propertyKey reads the property name
 * once a single key, alone or behind "**", remains. Both leave the keypath itself unchanged, so
 * one keypath can be tried against many siblings.
 */
#include "tavelo/dynamic/AnimationKeypath.hpp"

#include "tavelo/core/Graphemes.hpp"

namespace tavelo {

namespace {

constexpr std::string_view anyLevel = "*";
constexpr std::string_view anyLevels = "**";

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

// Not always the inverse of splitting: the single key "a.b" joins to "a.b", which would split into
// two keys.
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
    // The last key names a property, not a node, so a keypath of one key passes through no node,
    // even when the key matches.
    if (_keys.empty() || !matchesKeypathKey(_keys[0], name) || _keys.size() == 1) {
        return std::nullopt;
    }
    // "**" stays in place until the key behind it matches: "**.Fill.Color" is unchanged below
    // "Group" and becomes "Color" below "Fill".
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
    // Equality compares the key lists, so the hash must depend on nothing else: it mixes in the
    // count, then each key in order.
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
    // Only the first star is a wildcard; a later one belongs to the suffix and must appear in the
    // name literally.
    std::size_t star = key.find('*');
    if (star == std::string_view::npos) {
        return false;
    }
    std::string_view prefix = key.substr(0, star);
    std::string_view suffix = key.substr(star + 1);
    // With one byte per character a byte comparison cannot cut a character in two. Otherwise "e*"
    // must not match a name starting with "e" plus a combining accent: its first character is
    // longer than the prefix.
    if (oneByteCharacters(name) && oneByteCharacters(key)) {
        return name.starts_with(prefix) && name.ends_with(suffix);
    }
    // The counts come first: every Graphemes shares the thread's one iterator.
    if (!prefix.empty()) {
        std::size_t count = characterCount(prefix);
        std::optional<std::size_t> end = Graphemes(name).offsetAfterFirst(count);
        if (!end || name.substr(0, *end) != prefix) {
            return false;
        }
    }
    if (!suffix.empty()) {
        std::size_t count = characterCount(suffix);
        std::optional<std::size_t> start = Graphemes(name).offsetBeforeLast(count);
        if (!start || name.substr(*start) != suffix) {
            return false;
        }
    }
    return true;
}

} // namespace tavelo
