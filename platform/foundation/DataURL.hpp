#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Data.hpp"

namespace tavelo {

// A "data:" URL of RFC 2397: "data:[<media type>][;base64],<payload>". The payload is
// percent-decoded, and then, with ";base64", decoded as strict base64.
struct DataURL {
    // As written (parameters included), or "text/plain;charset=US-ASCII" when left out.
    std::string mediaType;
    bool isBase64 = false;
    Data data;

    // None when the text is not a well-formed "data:" URL (case-sensitive prefix, a comma after
    // the header, valid percent escapes, valid base64).
    static std::optional<DataURL> parse(std::string_view text);
};

} // namespace tavelo
