#pragma once

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"

#include <memory>
#include <string_view>

namespace tavelo {

// Bundle.assetData(named:): the bytes of the bundle's data asset `name` (see NSDataAsset for the
// layout on disk). Throws DotTaveloError::assetNotFound with the name and the bundle when there
// is no such asset (or it cannot be loaded).
Data assetData(const std::shared_ptr<const Bundle>& bundle, std::string_view name);

} // namespace tavelo
