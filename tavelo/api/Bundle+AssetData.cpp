/*
 * Looks up a named data asset and moves its bytes out; a null bundle is treated like a missing
 * asset and ends in the same error.
 */
#include "tavelo/api/Bundle+AssetData.hpp"

#include "platform/foundation/NSDataAsset.hpp"
#include "tavelo/api/DotTaveloError.hpp"

namespace tavelo {

Data assetData(const std::shared_ptr<const Bundle>& bundle, std::string_view name) {
    std::optional<NSDataAsset> asset = bundle ? NSDataAsset::make(name, *bundle) : std::nullopt;
    if (!asset) throw DotTaveloError::assetNotFound(std::string(name), bundle);
    return std::move(*asset).data();
}

} // namespace tavelo
