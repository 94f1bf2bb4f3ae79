#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/decoding/AnyInitializable.hpp"
#include "tavelo/decoding/InitializableError.hpp"

#include <optional>

namespace tavelo {

// `CGPoint(value:)` of the dictionary decoder: an object whose every value is a number, read at
// "x" and "y", or an array of at least two numbers; throws InitializableError.
CGPoint makeCGPoint(JSONValue value);
// The same read without throwing: none, and the failing read in `failure`.
std::optional<CGPoint> pointFromValue(JSONValue value, InitializableSite* failure = nullptr) noexcept;

template <>
struct AnyInitializer<CGPoint> {
    static CGPoint make(JSONValue value) { return makeCGPoint(value); }
    static std::optional<CGPoint> probe(JSONValue value) noexcept { return pointFromValue(value); }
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
