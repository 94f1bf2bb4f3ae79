#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/model/AnyInitializable.hpp"

namespace tavelo {

// `CGPoint(value:)` of the dictionary decoder: an object whose every value is a number, read at
// "x" and "y", or an array of at least two numbers; throws InitializableError.
CGPoint makeCGPoint(JSONValue value);

template <>
struct AnyInitializer<CGPoint> {
    static CGPoint make(JSONValue value) { return makeCGPoint(value); }
};

// The platform's own coding of a point: [x, y] (further elements are not read).
template <>
struct Decodable<CGPoint> {
    static CGPoint decode(const Decoder& decoder);
};

template <>
struct Encodable<CGPoint> {
    static void encode(CGPoint point, Encoder& encoder);
};

} // namespace tavelo
