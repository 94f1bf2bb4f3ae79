#pragma once

#include "platform/foundation/URL.hpp"

#include <vector>

namespace tavelo {

// The items directly inside the folder, hidden ones left out; empty when it cannot be listed.
std::vector<URL> directoryContents(const URL& folder);

} // namespace tavelo
