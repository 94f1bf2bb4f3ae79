#pragma once

namespace tavelo {

// Which of the two decoders reads a whole document.
enum class DecodingStrategy {
    // The keyed decoder: each model's `init(from:)` over keyed decoding containers.
    legacyCodable = 0,
    // The dictionary decoder: each model's `init(dictionary:)` / `init(value:)` over the JSON view.
    dictionaryBased = 1,
};

} // namespace tavelo
