#pragma once

#include "tavelo/dynamic/AnimationKeypath.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// A keypath for callers of the compatibility interface.
class CompatibleAnimationKeypath {
public:
    // Split at every "."; empty pieces stay keys ("a." gives "a" and "").
    explicit CompatibleAnimationKeypath(std::string_view keypath) : animationKeypath_(keypath) {}
    explicit CompatibleAnimationKeypath(std::vector<std::string> keys) : animationKeypath_(std::move(keys)) {}

    const AnimationKeypath& animationKeypath() const noexcept { return animationKeypath_; }

private:
    const AnimationKeypath animationKeypath_;
};

} // namespace tavelo
