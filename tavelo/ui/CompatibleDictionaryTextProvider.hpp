#pragma once

#include <map>
#include <string>

namespace tavelo {

// Replacement texts by keypath text. Not a text provider itself: a compatible view makes a
// DictionaryTextProvider over the values.
class CompatibleDictionaryTextProvider {
public:
    explicit CompatibleDictionaryTextProvider(std::map<std::string, std::string> values) : values_(std::move(values)) {}

    const std::map<std::string, std::string>& values() const noexcept { return values_; }

private:
    const std::map<std::string, std::string> values_;
};

} // namespace tavelo
