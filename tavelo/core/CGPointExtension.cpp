#include "tavelo/core/CGPointExtension.hpp"

#include "tavelo/model/TypedValue.hpp"

namespace tavelo {

CGPoint makeCGPoint(JSONValue value) {
    constexpr std::string_view file = "CGPointExtension";
    if (const auto object = value.objectValue()) {
        bool allNumbers = true;
        for (const JSONMember member : *object) {
            if (!convertUntyped<double>(member.value)) {
                allNumbers = false;
                break;
            }
        }
        if (allNumbers) {
            const auto x = convertUntyped<double>(object->find("x"));
            if (!x) InitializableSite{file, 16}.fail();
            const auto y = convertUntyped<double>(object->find("y"));
            if (!y) InitializableSite{file, 17}.fail();
            return {*x, *y};
        }
    }
    if (const auto prefix = numberArrayPrefix<2>(value); prefix && prefix->count >= 2) {
        return {prefix->values[0], prefix->values[1]};
    }
    InitializableSite{file, 25}.fail();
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
