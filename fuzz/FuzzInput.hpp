#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/decoding/DecodeFamily.hpp"
#include "tavelo/model/ShapeItem.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavelo::fuzz {

// The input as a JSON document; none when it does not parse.
inline std::optional<JSONDocument> parsedDocument(const std::uint8_t* data, std::size_t size) {
    try {
        return JSONDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const JSONParseError&) {
        return std::nullopt;
    }
}

// The "shapes" of the input's document as the keyed decoder reads them; none when the input does
// not parse or the list does not decode.
inline std::optional<ShapeItemList> decodedShapes(const std::uint8_t* data, std::size_t size) {
    const auto document = parsedDocument(data, size);
    if (!document) return std::nullopt;
    try {
        return decodeFamily<ShapeType>(Decoder(document->root()).container(), "shapes");
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace tavelo::fuzz
