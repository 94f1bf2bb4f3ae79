/*
 * Reads points from two kinds of source and writes them back as a pair. For untyped JSON,
 * pointFromValue() tries the object form and then the array form, and makeCGPoint() turns its
 * failure into an exception. The coder specializations use an unkeyed container instead, where x
 * has to come before y.
 */
#include "tavelo/core/CGPointExtension.hpp"

#include "tavelo/decoding/TypedValue.hpp"

namespace tavelo {

CGPoint makeCGPoint(JSONValue value) {
    InitializableSite failure{};
    const std::optional<CGPoint> point = pointFromValue(value, &failure);
    // fail() throws, so the dereference below is reached only with a point.
    if (!point) failure.fail();
    return *point;
}

std::optional<CGPoint> pointFromValue(JSONValue value, InitializableSite* failure) noexcept {
    constexpr std::string_view file = "CGPointExtension";
    if (const auto object = value.objectValue()) {
        bool allNumbers = true;
        // One member that is not a number rules out the object form, even if x and y are fine. An
        // empty object passes this check and is left to the read of x.
        for (const JSONMember member : *object) {
            if (!convertUntyped<double>(member.value)) {
                allNumbers = false;
                break;
            }
        }
        if (allNumbers) {
            const auto x = convertUntyped<double>(object->find("x"));
            if (!x) return failedAt(failure, {file, 16});
            const auto y = convertUntyped<double>(object->find("y"));
            if (!y) return failedAt(failure, {file, 17});
            return CGPoint{*x, *y};
        }
    }
    if (const auto prefix = numberArrayPrefix<2>(value); prefix && prefix->count >= 2) {
        return CGPoint{prefix->values[0], prefix->values[1]};
    }
    return failedAt(failure, {file, 25});
}

CGPoint Decodable<CGPoint>::decode(const Decoder& decoder) {
    UnkeyedDecodingContainer container = decoder.unkeyedContainer();
    const double x = container.decode<double>();
    const double y = container.decode<double>();
    return {x, y};
}

void Encodable<CGPoint>::encode(CGPoint point, Encoder& encoder) {
    UnkeyedEncodingContainer container = encoder.unkeyedContainer();
    container.encode(point.x);
    container.encode(point.y);
}

} // namespace tavelo
