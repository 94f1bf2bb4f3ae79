#pragma once

#include <memory>
#include <string_view>

namespace tavelo {

class TaveloAnimation;

// A cache of decoded animations by text key, shared by reference between the loaders that use it.
class AnimationCacheProvider {
public:
    virtual ~AnimationCacheProvider() = default;
    // Null when nothing is stored under the key.
    virtual std::shared_ptr<const TaveloAnimation> animation(std::string_view key) = 0;
    virtual void setAnimation(std::shared_ptr<const TaveloAnimation> animation, std::string_view key) = 0;
    virtual void clearCache() = 0;
};

} // namespace tavelo
