#pragma once

#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/packages/DotTaveloFile.hpp"

#include <memory>
#include <variant>

namespace tavelo {

// What an animation view shows: a plain animation or a ".tavelo" package. It holds the object
// by reference and has neither equality nor hashing.
struct TaveloAnimationSource {
    struct TaveloAnimationCase {
        std::shared_ptr<const TaveloAnimation> animation;
    };
    struct DotTaveloFileCase {
        DotTaveloFileRef file;
    };

    std::variant<TaveloAnimationCase, DotTaveloFileCase> value;
};

inline TaveloAnimationSource animationSource(std::shared_ptr<const TaveloAnimation> animation) {
    return {TaveloAnimationSource::TaveloAnimationCase{std::move(animation)}};
}

inline TaveloAnimationSource animationSource(DotTaveloFileRef file) {
    return {TaveloAnimationSource::DotTaveloFileCase{std::move(file)}};
}

} // namespace tavelo
