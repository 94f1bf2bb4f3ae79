/*
 * Chooses the encoder call from the value's kind, so a number leaves through the call for the type
 * it was parsed as. Arrays and objects open a container on the same encoder and pass their
 * elements or member values to it in iteration order.
 */
#pragma once

#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONValue.hpp"

#include <string_view>
#include <unordered_set>

namespace tavelo {

// Writes a parsed value back; of a repeated key only the first member, the one lookups find.
template <>
struct Encodable<JSONValue> {
    static void encode(const JSONValue& value, Encoder& encoder) {
        switch (value.kind()) {
        case JSONKind::null: encoder.encodeNil(); break;
        // Dereferencing relies on the kind just matched; each accessor is read only under its own
        // case.
        case JSONKind::boolean: encoder.encodeBool(*value.boolValue()); break;
        case JSONKind::int64: encoder.encodeInt64(*value.int64Value()); break;
        case JSONKind::uint64: encoder.encodeUInt64(*value.uint64Value()); break;
        case JSONKind::double_: encoder.encodeDouble(*value.doubleValue()); break;
        case JSONKind::string: encoder.encodeString(*value.stringValue()); break;
        case JSONKind::array: {
            UnkeyedEncodingContainer container = encoder.unkeyedContainer();
            for (const JSONValue element : value.elements()) container.encode(element);
            break;
        }
        case JSONKind::object: {
            KeyedEncodingContainer container = encoder.container();
            std::unordered_set<std::string_view> written;
            for (const JSONMember member : value.members()) {
                // insert reports false for a key already seen, so {"a":1,"b":2,"a":3} is written
                // with a as 1 and b as 2. The set holds views, so the key text must outlive this
                // pass's member.
                if (written.insert(member.key).second) container.encode(member.key, member.value);
            }
            break;
        }
        }
    }
};

} // namespace tavelo
