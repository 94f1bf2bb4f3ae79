#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tavelo {

class URL;

// Bytes, as the platform's data type holds them.
using Data = std::vector<std::uint8_t>;

// The whole contents behind a URL: a file for file URLs, the payload for "data:" URLs. None
// when it cannot be read or the scheme is one that is not loaded here.
std::optional<Data> loadData(const URL& url);

} // namespace tavelo
