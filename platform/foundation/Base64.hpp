#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Data.hpp"

namespace tavelo {

// Base64 of RFC 4648 (the standard alphabet), read strictly: the length is a multiple of four,
// padding is required, and any other character (white space and line breaks included) makes
// the text invalid. None for an invalid text.
std::optional<Data> base64Decode(std::string_view text);

std::string base64Encode(std::span<const std::uint8_t> bytes);

} // namespace tavelo
