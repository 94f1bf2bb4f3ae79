#include "tavelo/model/Data+DataURL.hpp"

#include "platform/foundation/Base64.hpp"
#include "platform/foundation/StringHelpers.hpp"
#include "platform/foundation/URL.hpp"

namespace tavelo {

std::optional<Data> dataFromDataURLString(std::string_view dataURLString, DataURLReadingOptions options) {
    // The prefix is tested before trimming, so leading white space is refused and trailing white
    // space tolerated.
    if (!dataURLString.starts_with("data:")) return std::nullopt;
    const std::string_view trimmed = trimmingWhitespaceAndNewlines(dataURLString);
    const auto url = URL::string(trimmed);
    if (!url) return std::nullopt;
    constexpr std::string_view marker = ";base64,";
    const std::size_t found = trimmed.find(marker);
    if (found != std::string_view::npos && !options.contains(DataURLReadingOptions::alwaysLoadURL)) {
        return base64Decode(trimmed.substr(found + marker.size()));
    }
    // Always a "data:" URL here, so loading never reaches the file system.
    return loadData(*url);
}

} // namespace tavelo
