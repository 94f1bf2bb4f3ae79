#pragma once

#include "tavelo/dynamic/AnimationKeypathTextProvider.hpp"

namespace tavelo {

// Leaves every text as the document has it.
class DefaultTextProvider final : public LegacyAnimationTextProvider {
public:
    std::optional<std::string> text(const AnimationKeypath& keypath, const std::string& sourceText) override;
    std::string textFor(const std::string& keypathName, const std::string& sourceText) override;

    friend bool operator==(const DefaultTextProvider&, const DefaultTextProvider&) { return true; }
};

} // namespace tavelo
