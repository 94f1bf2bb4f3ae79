/*
 * Looks replacement texts up by exact string, so a "*" in a dictionary key is an ordinary
 * character.
 */
#include "tavelo/dynamic/DictionaryTextProvider.hpp"

namespace tavelo {

std::optional<std::string> DictionaryTextProvider::text(const AnimationKeypath& keypath,
                                                        const std::string& sourceText) {
    // For "Intro.Title" an entry "Intro.Title" wins over "Title", which serves layers of that name
    // under any parent.
    if (auto found = _values.find(keypath.string()); found != _values.end()) {
        return found->second;
    }
    // A keypath can be built from an empty key list, on which back() would be undefined.
    if (!keypath.keys().empty()) {
        if (auto found = _values.find(keypath.keys().back()); found != _values.end()) {
            return found->second;
        }
    }
    return sourceText;
}

// Unlike text, this does not try the last name alone: "Intro.Title" will not find an entry
// "Title".
std::string DictionaryTextProvider::textFor(const std::string& keypathName, const std::string& sourceText) {
    auto found = _values.find(keypathName);
    return found != _values.end() ? found->second : sourceText;
}

} // namespace tavelo
