/*
 * Picks a layer's text, trying each fallback only when the source before it does not apply.
 */
#include "tavelo/dynamic/TextLookup.hpp"

namespace tavelo {

std::string lookUpText(AnimationKeypathTextProvider& provider, const AnimationKeypath& keypath,
                       const std::string& legacyKey, const std::string& sourceText) {
    // An empty string counts as an answer; only nullopt moves on.
    if (std::optional<std::string> text = provider.text(keypath, sourceText)) {
        return *std::move(text);
    }
    if (auto* legacy = dynamic_cast<LegacyAnimationTextProvider*>(&provider)) {
        return legacy->textFor(legacyKey, sourceText);
    }
    return sourceText;
}

} // namespace tavelo
