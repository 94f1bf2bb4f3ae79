#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"

#include <string>

namespace tavelo {

// A named frame range of the document that playback can start from, stop at or play.
class Marker {
public:
    // "cm", "tm", "dr", all required.
    explicit Marker(const Decoder& decoder);
    explicit Marker(JSONObject dictionary);

    void encode(Encoder& encoder) const;

    std::string name;
    CGFloat frameTime = 0;
    CGFloat durationFrameTime = 0;
};

} // namespace tavelo
