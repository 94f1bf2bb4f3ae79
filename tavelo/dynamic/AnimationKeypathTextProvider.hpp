#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/dynamic/AnimationKeypath.hpp"

#include <optional>
#include <string>

namespace tavelo {

// Replacement texts for text layers, asked for by the layer's keypath. Held by shared pointer.
class AnimationKeypathTextProvider {
public:
    virtual ~AnimationKeypathTextProvider() = default;
    // The text to show in place of `sourceText`, or nothing to go on asking.
    virtual std::optional<std::string> text(const AnimationKeypath& keypath, const std::string& sourceText) = 0;
};

// A provider asked by keypath name; the engines come to it when `text` answers nothing.
class LegacyAnimationTextProvider : public virtual AnimationKeypathTextProvider {
public:
    virtual std::string textFor(const std::string& keypathName, const std::string& sourceText) = 0;

    std::optional<std::string> text(const AnimationKeypath&, const std::string&) override { return std::nullopt; }
};

// A provider that also chooses the contents scale at which a text layer is drawn.
class TextContentsScaleProvider : public virtual AnimationKeypathTextProvider {
public:
    virtual std::optional<CGFloat> contentsScale(const AnimationKeypath& keypath) = 0;
};

} // namespace tavelo
