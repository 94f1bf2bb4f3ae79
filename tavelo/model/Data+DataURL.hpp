#pragma once

#include "platform/foundation/Data.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavelo {

// How `dataFromDataURLString` reads its text.
struct DataURLReadingOptions {
    std::uint32_t rawValue = 0;

    // Load the URL even when its payload could be decoded in place.
    static const DataURLReadingOptions alwaysLoadURL;

    bool contains(DataURLReadingOptions option) const noexcept { return (rawValue & option.rawValue) == option.rawValue; }
    friend bool operator==(DataURLReadingOptions, DataURLReadingOptions) = default;
};

inline constexpr DataURLReadingOptions DataURLReadingOptions::alwaysLoadURL{1u << 0};

// The bytes of an image asset's name when it holds a whole "data:" URL (`Data(dataURLString:options:)`).
// None for anything else: a plain file name, a prefix in another case or after leading white
// space, a text the URL parser rejects, or a payload that is not strict base64. Never throws.
std::optional<Data> dataFromDataURLString(std::string_view dataURLString, DataURLReadingOptions options = {});

} // namespace tavelo
