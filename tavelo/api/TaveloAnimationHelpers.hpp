#pragma once

#include "platform/foundation/Bundle.hpp"
#include "tavelo/api/AnimationCacheProvider.hpp"
#include "tavelo/api/Bundle+AssetData.hpp"
#include "tavelo/api/TaveloURLSession.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

// The cache key of something loaded from a bundle by name: the bundle's path, then "/" and the
// subdirectory when one is given (an empty one counts as none), then "/" and the name. Without a
// subdirectory it is the key of the data asset of that name, so either loader answers from what
// the other stored; with one, keys of different bundles and subdirectories cannot run together.
std::string bundleCacheKey(const Bundle& bundle, std::optional<std::string_view> subdirectory, std::string_view name);

} // namespace tavelo
