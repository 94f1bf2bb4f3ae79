#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tavelo {

// One font that text layers name by "fName".
class Font {
public:
    // "fName", "fFamily", "fStyle", "ascent", all required.
    explicit Font(const Decoder& decoder);
    // File Font.
    explicit Font(JSONObject dictionary);

    void encode(Encoder& encoder) const;

    std::string name;
    std::string familyName;
    std::string style;
    CGFloat ascent = 0;
};

// The document's "fonts": {"list": [...]}.
class FontList {
public:
    explicit FontList(const Decoder& decoder);
    // File Font: "list" must be a list of objects.
    explicit FontList(JSONObject dictionary);

    void encode(Encoder& encoder) const;

    std::vector<std::shared_ptr<const Font>> fonts;
};

} // namespace tavelo
