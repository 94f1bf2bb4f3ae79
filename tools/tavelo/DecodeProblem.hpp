#pragma once

#include "tavelo/model/DecodingStrategy.hpp"

#include <memory>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tavelo {
class Encoder;
class TaveloAnimation;
} // namespace tavelo

namespace tavelo::tool {

// Why a document did not load: what went wrong and where (the decoder's file and line, the key
// path, the byte offset), for one line on the error stream and as JSON.
struct DecodeProblem {
    std::string kind = {};
    std::string message = {};
    std::optional<std::string> decoderFile = {};
    std::optional<unsigned> line = {};
    std::optional<std::string> codingPath = {};
    std::optional<std::size_t> offset = {};

    void encode(Encoder& encoder) const;
};

// The animation `text` holds, decoded with `strategy`; none, with `problem` saying why, when the
// document does not decode. Errors other than the parser's and the decoders' pass on.
std::shared_ptr<const TaveloAnimation> decodeDocument(const std::string& text, DecodingStrategy strategy,
                                                      DecodeProblem& problem);

// "tavelo COMMAND: NAME: kind: message (file, line N); the keyed decoder stops at "path" at byte B".
void reportProblem(std::ostream& err, std::string_view command, std::string_view name, const DecodeProblem& problem);

} // namespace tavelo::tool
