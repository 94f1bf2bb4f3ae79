#pragma once

#include "tavelo/dynamic/AnimationKeypathTextProvider.hpp"

#include <string>

namespace tavelo {

// The text a text layer shows, the same three steps in both engines: the provider's text for the
// layer's keypath; when it answers nothing and is a legacy provider, its text for `legacyKey`;
// otherwise the document's `sourceText`. The engines ask the legacy provider with different keys
// (the Core Animation engine with the keypath's keys joined by ".", the main-thread engine with
// the layer's own name), so the caller gives both.
std::string lookUpText(AnimationKeypathTextProvider& provider, const AnimationKeypath& keypath,
                       const std::string& legacyKey, const std::string& sourceText);

} // namespace tavelo
