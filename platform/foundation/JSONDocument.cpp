#include "platform/foundation/JSONDocument.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include <simdjson.h>

namespace tavelo {

namespace {

namespace ondemand = simdjson::ondemand;

std::string reasonFor(simdjson::error_code code, std::size_t maxDepth) {
    switch (code) {
    case simdjson::UTF8_ERROR: return "invalid UTF-8";
    case simdjson::DEPTH_ERROR: return "nesting deeper than " + std::to_string(maxDepth) + " levels";
    case simdjson::NUMBER_ERROR:
    case simdjson::NUMBER_OUT_OF_RANGE: return "invalid number, or one that does not fit (non-finite, or an integer beyond 64 bits)";
    case simdjson::UNCLOSED_STRING: return "string never closed";
    case simdjson::STRING_ERROR: return "invalid string escape";
    case simdjson::UNESCAPED_CHARS: return "unescaped control character in a string";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR: return "invalid literal";
    case simdjson::EMPTY: return "no JSON value";
    case simdjson::TAPE_ERROR:
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT: return "malformed structure";
    default: return simdjson::error_message(code);
    }
}

// Offset of the first byte that breaks UTF-8 (overlong forms, surrogates and code points past
// U+10FFFF included), or none.
std::optional<std::size_t> firstInvalidUTF8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        if (i + length > n) return i;
        if (s[i + 1] < low || s[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return i;
        i += length;
    }
    return std::nullopt;
}

// Offset of the opening quote of a string that the input never closes, or none.
std::optional<std::size_t> unclosedStringStart(std::string_view text) {
    std::optional<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (open) {
            if (c == '\\') ++i;
            else if (c == '"') open.reset();
        } else if (c == '"') {
            open = i;
        }
    }
    return open;
}

// Whether the input ends inside an array or object (outside strings), so it was cut short.
bool endsInsideContainer(std::string_view text) {
    std::size_t open = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++open;
        } else if ((c == ']' || c == '}') && open > 0) {
            --open;
        }
    }
    return open > 0;
}

// Walks with the on-demand reader, which stops where the input goes wrong; the DOM reader only
// says what went wrong.
class ErrorLocator {
public:
    ErrorLocator(std::size_t maxDepth) : maxDepth_(maxDepth) {}

    template <typename V>
    simdjson::error_code walk(V&& value, std::size_t depth) {
        ondemand::json_type type;
        if (auto error = value.type().get(type)) return error;
        if (depth > maxDepth_) return simdjson::DEPTH_ERROR;
        switch (type) {
        case ondemand::json_type::array: {
            ondemand::array array;
            if (auto error = value.get_array().get(array)) return error;
            for (auto child : array) {
                ondemand::value v;
                if (auto error = child.get(v)) return error;
                if (auto error = walk(v, depth + 1)) return error;
            }
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::object: {
            ondemand::object object;
            if (auto error = value.get_object().get(object)) return error;
            for (auto field : object) {
                std::string_view key;
                if (auto error = field.unescaped_key().get(key)) return error;
                ondemand::value v;
                if (auto error = field.value().get(v)) return error;
                if (auto error = walk(v, depth + 1)) return error;
            }
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::number: {
            ondemand::number number;
            return value.get_number().get(number);
        }
        case ondemand::json_type::string: {
            std::string_view s;
            return value.get_string().get(s);
        }
        case ondemand::json_type::boolean: {
            bool b;
            return value.get_bool().get(b);
        }
        case ondemand::json_type::null: {
            bool isNull;
            if (auto error = value.is_null().get(isNull)) return error;
            return isNull ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
        }
        }
        return simdjson::TAPE_ERROR;
    }

    // Byte offset of the first fault, or the end of the input when the walk cannot place it.
    std::size_t locate(std::string_view text) {
        const simdjson::padded_string padded(text);
        ondemand::parser parser;
        ondemand::document document;
        if (parser.iterate(padded).get(document)) return text.size();
        // After a clean walk, a location left over is trailing content.
        (void)walk(document, 1);
        const char* location;
        if (document.current_location().get(location)) return text.size();
        return std::min(static_cast<std::size_t>(location - padded.data()), text.size());
    }

private:
    std::size_t maxDepth_;
};

std::size_t offsetOf(simdjson::error_code code, std::string_view text, std::size_t maxDepth) {
    if (code == simdjson::UTF8_ERROR) {
        if (auto offset = firstInvalidUTF8(text)) return *offset;
    }
    if (code == simdjson::UNCLOSED_STRING) {
        if (auto offset = unclosedStringStart(text)) return *offset;
    }
    if ((code == simdjson::TAPE_ERROR || code == simdjson::INCOMPLETE_ARRAY_OR_OBJECT) &&
        endsInsideContainer(text)) {
        return text.size();
    }
    return ErrorLocator(maxDepth).locate(text);
}

// Each thread parses into one reused parser and document, sized for the largest input it has
// seen up to kMaxRetainedJSONBytes; the parsed values are copied out at their used size.
struct ThreadParser {
    simdjson::dom::parser parser;
    simdjson::dom::document document;
};

ThreadParser& threadParser() {
    thread_local ThreadParser parser;
    return parser;
}

// Gives the thread's buffers back after a parse of an input beyond kMaxRetainedJSONBytes.
class RetentionGuard {
public:
    explicit RetentionGuard(std::size_t size) noexcept : release_(size > kMaxRetainedJSONBytes) {}
    RetentionGuard(const RetentionGuard&) = delete;
    RetentionGuard& operator=(const RetentionGuard&) = delete;
    ~RetentionGuard() {
        if (release_) threadParser() = ThreadParser();
    }

private:
    bool release_;
};

bool isNumberType(std::uint64_t word) noexcept {
    const char type = static_cast<char>(word >> 56);
    return type == 'l' || type == 'u' || type == 'd';
}

// Bytes of the string buffer that a tape of `count` words uses: up to the end of its last string
// (a 32-bit length, the bytes and a NUL), strings being stored in tape order. Searched from the
// end, as the last string is usually near it. A word of string type is a number's value when an
// odd run of number-typed words precedes it: the word after a run's start is never a value, and
// within the run values and number types alternate.
std::size_t usedStringBytes(const std::uint64_t* words, std::size_t count, const std::uint8_t* strings) noexcept {
    for (std::size_t i = count; i-- > 1;) {
        if (static_cast<char>(words[i] >> 56) != '"') continue;
        std::size_t run = 0;
        while (isNumberType(words[i - 1 - run])) ++run;
        if (run % 2 == 1) continue;
        const std::size_t offset = static_cast<std::size_t>(words[i] & 0x00FFFFFFFFFFFFFFULL);
        std::uint32_t length;
        std::memcpy(&length, strings + offset, sizeof length);
        return offset + sizeof length + length + 1;
    }
    return 0;
}

} // namespace

struct JSONDocument::Storage {
    // The used tape words, then the used string bytes.
    std::unique_ptr<std::uint64_t[]> buffer;
    detail::JSONTape tape;
};

JSONParseError::JSONParseError(std::string reason, std::size_t offset)
    : std::runtime_error("JSON: " + reason + " at byte " + std::to_string(offset)),
      reason_(std::move(reason)),
      offset_(offset) {}

JSONDocument::JSONDocument(std::unique_ptr<Storage> storage, JSONValue root) noexcept
    : storage_(std::move(storage)), root_(root) {}

JSONDocument::JSONDocument(JSONDocument&&) noexcept = default;
JSONDocument& JSONDocument::operator=(JSONDocument&&) noexcept = default;
JSONDocument::~JSONDocument() = default;

JSONDocument JSONDocument::parse(std::string_view text, const Limits& limits) {
    if (text.size() > limits.maxBytes) {
        throw JSONParseError("document larger than " + std::to_string(limits.maxBytes) + " bytes",
                             limits.maxBytes);
    }
    const RetentionGuard guard(text.size());
    ThreadParser& thread = threadParser();
    simdjson::dom::parser& parser = thread.parser;
    const std::size_t parserDepth = limits.maxDepth;
    if (parser.max_depth() != parserDepth) {
        if (auto error = parser.allocate(std::max(text.size(), parser.capacity()), parserDepth)) {
            throw JSONParseError(simdjson::error_message(error), 0);
        }
    }
    simdjson::dom::element root;
    if (auto error = parser.parse_into_document(thread.document, text.data(), text.size()).get(root)) {
        std::size_t offset = offsetOf(error, text, limits.maxDepth);
        std::string reason = reasonFor(error, limits.maxDepth);
        if (offset >= text.size() && error != simdjson::EMPTY && error != simdjson::UTF8_ERROR) {
            reason = "unexpected end of input";
        }
        throw JSONParseError(std::move(reason), offset);
    }
    // Word 0 of the tape is the parser's root marker and points past the closing root word, the
    // last one used; the document's value starts at word 1.
    const std::uint64_t* words = thread.document.tape.get();
    const std::uint8_t* strings = thread.document.string_buf.get();
    const std::size_t wordCount = static_cast<std::size_t>(words[0] & 0x00FFFFFFFFFFFFFFULL);
    const std::size_t stringBytes = usedStringBytes(words, wordCount, strings);
    auto storage = std::make_unique<Storage>();
    storage->buffer = std::make_unique_for_overwrite<std::uint64_t[]>(wordCount + (stringBytes + 7) / 8);
    std::uint64_t* copy = storage->buffer.get();
    std::memcpy(copy, words, wordCount * sizeof *words);
    std::memcpy(copy + wordCount, strings, stringBytes);
    storage->tape = detail::JSONTape{copy, reinterpret_cast<const std::uint8_t*>(copy + wordCount)};
    const JSONValue value(&storage->tape, 1);
    return JSONDocument(std::move(storage), value);
}

} // namespace tavelo
