#pragma once

#include "tavelo/dynamic/AnimationKeypathTextProvider.hpp"

#include <map>
#include <string>

namespace tavelo {

// Replacement texts keyed by whole keypaths written with "." or by a layer's own name.
class DictionaryTextProvider final : public LegacyAnimationTextProvider {
public:
    explicit DictionaryTextProvider(std::map<std::string, std::string> values) : _values(std::move(values)) {}

    const std::map<std::string, std::string>& values() const noexcept { return _values; }

    // Always answers: the whole keypath's text, else the last key's, else the source text.
    std::optional<std::string> text(const AnimationKeypath& keypath, const std::string& sourceText) override;
    std::string textFor(const std::string& keypathName, const std::string& sourceText) override;

    friend bool operator==(const DictionaryTextProvider& a, const DictionaryTextProvider& b) {
        return a._values == b._values;
    }

private:
    std::map<std::string, std::string> _values;
};

} // namespace tavelo
