/*
 * Splits the text at its first comma, then decodes what follows into bytes.
 */
#include "platform/foundation/DataURL.hpp"

#include "platform/foundation/Base64.hpp"
#include "platform/foundation/URL.hpp"

namespace tavelo {

std::optional<DataURL> DataURL::parse(std::string_view text) {
    constexpr std::string_view prefix = "data:";
    if (!text.starts_with(prefix)) return std::nullopt;
    text.remove_prefix(prefix.size());
    // The split comes before percent-decoding, so later commas belong to the payload and an
    // escaped one (%2C) in the header does not end it.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view header = text.substr(0, comma);
    DataURL result;
    constexpr std::string_view base64Marker = ";base64";
    if (header.ends_with(base64Marker)) {
        result.isBase64 = true;
        header.remove_suffix(base64Marker.size());
    }
    result.mediaType = header.empty() ? "text/plain;charset=US-ASCII" : std::string(header);
    auto payload = percentDecode(text.substr(comma + 1));
    if (!payload) return std::nullopt;
    // Percent escapes are gone by now, so padding written as %3D%3D still counts as "==".
    if (result.isBase64) {
        auto bytes = base64Decode(*payload);
        if (!bytes) return std::nullopt;
        result.data = std::move(*bytes);
    } else {
        result.data.assign(payload->begin(), payload->end());
    }
    return result;
}

} // namespace tavelo
