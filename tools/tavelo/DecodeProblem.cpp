/*
 * Decodes a document and turns the decoders' three kinds of exception into one DecodeProblem,
 * which can then be written as JSON by encode() or as a line of text by reportProblem().
 * decodeDocument() returns null exactly when it has filled in the problem, so callers test the
 * pointer first.
 */
#include "tools/tavelo/DecodeProblem.hpp"

#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/model/TaveloAnimation.hpp"

#include <cstdint>
#include <span>

namespace tavelo::tool {

namespace {

// A view, not a copy: the text must outlive its use.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The dictionary decoder's errors name only a file and a line: the keyed decoder, where it
// fails too, names the key path.
std::optional<std::string> keyedCodingPath(const std::string& text) {
    try {
        // Decoded only for the exception; the animation is dropped. If this decoder succeeds or
        // fails without a path, there is none to report.
        TaveloAnimation::from(bytesOf(text), DecodingStrategy::legacyCodable);
    } catch (const DecodingError& error) {
        return describe(error.context().codingPath);
    } catch (const InitializableError&) {
    }
    return std::nullopt;
}

} // namespace

void DecodeProblem::encode(Encoder& encoder) const {
    KeyedEncodingContainer container = encoder.container();
    KeyedEncodingContainer error = container.nestedContainer("error");
    error.encode("kind", kind);
    error.encode("message", message);
    // Fields the error did not supply are left out of the JSON.
    error.encodeIfPresent("decoderFile", decoderFile);
    error.encodeIfPresent("line", line);
    error.encodeIfPresent("codingPath", codingPath);
    error.encodeIfPresent("offset", offset);
}

std::shared_ptr<const TaveloAnimation> decodeDocument(const std::string& text, DecodingStrategy strategy,
                                                      DecodeProblem& problem) {
    try {
        return TaveloAnimation::from(bytesOf(text), strategy);
    } catch (const JSONParseError& error) {
        // Assigning a whole new value also clears fields left from an earlier problem.
        problem = DecodeProblem{.kind = "JSONParseError", .message = error.reason(), .offset = error.offset()};
    } catch (const InitializableError& error) {
        // The second decode runs only after the dictionary decoder has failed; with the legacy
        // strategy it would just repeat the same failure.
        problem = DecodeProblem{
            .kind = "InitializableError",
            .message = "invalid input",
            .decoderFile = std::string(error.file()),
            .line = error.line(),
            .codingPath = strategy == DecodingStrategy::dictionaryBased ? keyedCodingPath(text) : std::nullopt};
    } catch (const DecodingError& error) {
        problem = DecodeProblem{.kind = "DecodingError",
                                .message = error.context().debugDescription,
                                .codingPath = describe(error.context().codingPath)};
    }
    return nullptr;
}

void reportProblem(std::ostream& err, std::string_view command, std::string_view name, const DecodeProblem& problem) {
    err << "tavelo " << command << ": " << name << ": " << problem.kind << ": " << problem.message;
    // The line is read without a check of its own, so whoever sets decoderFile must set line too.
    if (problem.decoderFile) err << " (" << *problem.decoderFile << ", line " << *problem.line << ")";
    if (problem.codingPath) {
        // With a decoder file, the path came from the second decoder and is worded so; otherwise
        // it belongs to the error itself.
        err << (problem.decoderFile ? "; the keyed decoder stops at \"" : " at \"") << *problem.codingPath << "\"";
    }
    if (problem.offset) err << " at byte " << *problem.offset;
    err << "\n";
}

} // namespace tavelo::tool
