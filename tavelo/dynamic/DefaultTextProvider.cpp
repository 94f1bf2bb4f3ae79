/*
 * Returns the source text to both kinds of query; as text already answers, the engines need not go
 * on to textFor.
 */
#include "tavelo/dynamic/DefaultTextProvider.hpp"

namespace tavelo {

std::optional<std::string> DefaultTextProvider::text(const AnimationKeypath&, const std::string& sourceText) {
    return sourceText;
}

std::string DefaultTextProvider::textFor(const std::string&, const std::string& sourceText) {
    return sourceText;
}

} // namespace tavelo
