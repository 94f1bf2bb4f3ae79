#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/model/ShapeItem.hpp"

#include <string>

namespace tavelo {

// The outline of one character of one font (an entry of the document's "chars").
class Glyph {
public:
    // "ch", "size", "fFamily", "style", "w" required; "data"."shapes" fails only when it is not a list.
    explicit Glyph(const Decoder& decoder);
    // File Glyph; shapes that are not a list of objects are empty.
    explicit Glyph(JSONObject dictionary);

    // "data" holding "shapes" is always written, also when empty.
    void encode(Encoder& encoder) const;

    std::string character;
    CGFloat fontSize = 0;
    std::string fontFamily;
    std::string fontStyle;
    CGFloat width = 0;
    ShapeItemList shapes;
};

} // namespace tavelo
