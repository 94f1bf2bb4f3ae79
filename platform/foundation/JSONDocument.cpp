#include "platform/foundation/JSONDocument.hpp"

#include "platform/foundation/StringHelpers.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <simdjson.h>

namespace tavelo {

namespace {

namespace ondemand = simdjson::ondemand;

std::string reasonFor(simdjson::error_code code, std::size_t maxDepth) {
    switch (code) {
    case simdjson::UTF8_ERROR: return "invalid UTF-8";
    case simdjson::DEPTH_ERROR: return "nesting deeper than " + std::to_string(maxDepth) + " levels";
    case simdjson::NUMBER_ERROR:
    case simdjson::NUMBER_OUT_OF_RANGE: return "invalid number, or one beyond the range of a double";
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

// Offset of the first byte that breaks UTF-8, or none.
std::optional<std::size_t> firstInvalidUTF8(std::string_view text) noexcept {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) return i;
        i += length;
    }
    return std::nullopt;
}

// Walks the string-tracking scan that the parser's first stage makes: the opening quote of a
// string that the input never closes, or the first control character inside a string.
struct StringFaults {
    std::optional<std::size_t> unclosed;
    std::optional<std::size_t> unescapedControl;
};

StringFaults stringFaults(std::string_view text) {
    StringFaults faults;
    std::optional<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (open) {
            if (c == '\\') ++i;
            else if (c == '"') open.reset();
            else if (static_cast<unsigned char>(c) < 0x20 && !faults.unescapedControl) faults.unescapedControl = i;
        } else if (c == '"') {
            open = i;
        }
    }
    faults.unclosed = open;
    return faults;
}

bool isWhitespace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// What may follow a number or a literal.
bool endsToken(std::string_view text, std::size_t i) noexcept {
    if (i == text.size()) return true;
    const char c = text[i];
    return isWhitespace(c) || c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}';
}

bool isHex(char c) noexcept { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An integer literal of the grammar (no leading zeros) that int64 or uint64 holds.
bool fitsIn64Bits(std::string_view literal) noexcept {
    const bool negative = literal.front() == '-';
    const std::string_view digits = literal.substr(negative ? 1 : 0);
    const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
    return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
}

// A number of the grammar whose value a double holds; values too small for one become zero.
bool fitsInDouble(std::string_view literal) noexcept {
    double value;
    if (std::from_chars(literal.data(), literal.data() + literal.size(), value).ec != std::errc::result_out_of_range)
        return true;
    // Out of range one way or the other: too large when the power of ten of the leading digit is
    // positive.
    std::size_t i = literal.front() == '-' ? 1 : 0;
    std::int64_t power = -1;
    bool leading = false;
    for (; i < literal.size() && isDigit(literal[i]); ++i) {
        leading = leading || literal[i] != '0';
        if (leading) ++power;
    }
    if (i < literal.size() && literal[i] == '.') {
        for (++i; i < literal.size() && isDigit(literal[i]); ++i) {
            if (leading) continue;
            if (literal[i] != '0') leading = true;
            else --power;
        }
    }
    std::int64_t exponent = 0;
    if (i < literal.size()) {
        ++i;
        const bool negativeExponent = literal[i] == '-';
        if (literal[i] == '-' || literal[i] == '+') ++i;
        // Saturates far beyond any double's exponent and any document's digit count.
        for (; i < literal.size(); ++i) exponent = std::min<std::int64_t>(exponent * 10 + (literal[i] - '0'), std::int64_t{1} << 40);
        if (negativeExponent) exponent = -exponent;
    }
    return power + exponent <= 0;
}

// Reads a document by the grammar, value after value, as the parser's second stage does, to find
// the first byte where it goes wrong; on the way it notes the integer literals beyond 64 bits.
class FaultFinder {
public:
    FaultFinder(std::string_view text, std::size_t maxDepth) : text_(text), maxDepth_(maxDepth) {}

    // The offset of the first fault, or none for a well-formed document.
    std::optional<std::size_t> firstFault();
    // The end offsets of the integer literals beyond 64 bits before the first fault.
    const std::vector<std::size_t>& wideIntegerEnds() const noexcept { return wideIntegerEnds_; }

private:
    void skipWhitespace() noexcept {
        while (pos_ < text_.size() && isWhitespace(text_[pos_])) ++pos_;
    }
    bool string() noexcept;
    bool number();
    bool literal() noexcept;
    // A key, its colon and the white space up to the member's value.
    bool member() noexcept;

    std::string_view text_;
    std::size_t maxDepth_;
    std::size_t pos_ = 0;
    std::vector<std::size_t> wideIntegerEnds_;
};

// A string at pos_; fails at its opening quote when it never closes, at the backslash of an
// invalid escape (unpaired surrogates included) and at a control character.
bool FaultFinder::string() noexcept {
    const std::size_t open = pos_++;
    const auto escapedUnit = [this](std::size_t at) -> std::optional<unsigned> {
        if (at + 6 > text_.size() || text_[at] != '\\' || text_[at + 1] != 'u') return std::nullopt;
        unsigned unit = 0;
        for (std::size_t k = at + 2; k < at + 6; ++k) {
            if (!isHex(text_[k])) return std::nullopt;
            const char c = text_[k];
            unit = unit * 16 + static_cast<unsigned>(isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return unit;
    };
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '"') {
            ++pos_;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20) return false;
        if (c != '\\') {
            ++pos_;
            continue;
        }
        if (pos_ + 1 == text_.size()) break;
        const char e = text_[pos_ + 1];
        if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
            pos_ += 2;
            continue;
        }
        const auto unit = escapedUnit(pos_);
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            const auto low = escapedUnit(pos_ + 6);
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
            pos_ += 6;
        }
        pos_ += 6;
    }
    pos_ = open;
    return false;
}

// A number at pos_; fails at its first byte when it breaks the grammar, is not followed by a
// separator, or lies beyond the range of a double.
bool FaultFinder::number() {
    const std::size_t start = pos_;
    const std::size_t n = text_.size();
    if (text_[pos_] == '-') ++pos_;
    if (pos_ < n && text_[pos_] == '0') ++pos_;
    else if (pos_ < n && isDigit(text_[pos_])) {
        while (pos_ < n && isDigit(text_[pos_])) ++pos_;
    } else {
        pos_ = start;
        return false;
    }
    const std::size_t integerEnd = pos_;
    bool integer = true;
    if (pos_ < n && text_[pos_] == '.') {
        integer = false;
        ++pos_;
        if (pos_ == n || !isDigit(text_[pos_])) {
            pos_ = start;
            return false;
        }
        while (pos_ < n && isDigit(text_[pos_])) ++pos_;
    }
    if (pos_ < n && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        integer = false;
        ++pos_;
        if (pos_ < n && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        if (pos_ == n || !isDigit(text_[pos_])) {
            pos_ = start;
            return false;
        }
        while (pos_ < n && isDigit(text_[pos_])) ++pos_;
    }
    if (!endsToken(text_, pos_)) {
        pos_ = start;
        return false;
    }
    const std::string_view literal = text_.substr(start, pos_ - start);
    if (integer) {
        if (!fitsIn64Bits(literal)) {
            if (!fitsInDouble(literal)) {
                pos_ = start;
                return false;
            }
            wideIntegerEnds_.push_back(integerEnd);
        }
        return true;
    }
    if (!fitsInDouble(literal)) {
        pos_ = start;
        return false;
    }
    return true;
}

bool FaultFinder::literal() noexcept {
    for (const std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        if (text_.substr(pos_, word.size()) == word && endsToken(text_, pos_ + word.size())) {
            pos_ += word.size();
            return true;
        }
    }
    return false;
}

bool FaultFinder::member() noexcept {
    if (pos_ == text_.size() || text_[pos_] != '"' || !string()) return false;
    skipWhitespace();
    if (pos_ == text_.size() || text_[pos_] != ':') return false;
    ++pos_;
    skipWhitespace();
    return true;
}

std::optional<std::size_t> FaultFinder::firstFault() {
    const auto closing = [](char opening) { return opening == '[' ? ']' : '}'; };
    // The open arrays and objects, innermost last.
    std::vector<char> open;
    skipWhitespace();
    for (;;) {
        // A value starts here.
        if (pos_ == text_.size() || open.size() + 1 > maxDepth_) return pos_;
        const char c = text_[pos_];
        if (c == '[' || c == '{') {
            open.push_back(c);
            ++pos_;
            skipWhitespace();
            if (pos_ == text_.size() || text_[pos_] != closing(c)) {
                if (c == '{' && !member()) return pos_;
                continue;
            }
        } else if (!(c == '"' ? string() : c == '-' || isDigit(c) ? number() : literal())) {
            return pos_;
        }
        // After a value: a separator, a closing bracket, or the end of the document.
        for (;;) {
            skipWhitespace();
            if (open.empty()) {
                if (pos_ == text_.size()) return std::nullopt;
                return pos_;
            }
            if (pos_ == text_.size()) return pos_;
            if (text_[pos_] == closing(open.back())) {
                open.pop_back();
                ++pos_;
                continue;
            }
            if (text_[pos_] != ',') return pos_;
            ++pos_;
            skipWhitespace();
            if (open.back() == '{' && !member()) return pos_;
            break;
        }
    }
}

// The text with ".0" after each of the given offsets.
std::string withFractions(std::string_view text, const std::vector<std::size_t>& offsets) {
    std::string widened;
    widened.reserve(text.size() + 2 * offsets.size());
    std::size_t from = 0;
    for (const std::size_t offset : offsets) {
        widened.append(text.substr(from, offset - from));
        widened += ".0";
        from = offset;
    }
    widened.append(text.substr(from));
    return widened;
}

std::size_t offsetOf(simdjson::error_code code, std::string_view text, std::size_t maxDepth) {
    // The parser's first stage finds these anywhere in the input before it reads any value.
    if (code == simdjson::UTF8_ERROR) {
        if (auto offset = firstInvalidUTF8(text)) return *offset;
    }
    if (code == simdjson::UNCLOSED_STRING || code == simdjson::UNESCAPED_CHARS) {
        const StringFaults faults = stringFaults(text);
        const auto offset = code == simdjson::UNCLOSED_STRING ? faults.unclosed : faults.unescapedControl;
        if (offset) return *offset;
    }
    return FaultFinder(text, maxDepth).firstFault().value_or(text.size());
}

// Each thread parses into one reused parser and document, sized for the largest input it has
// seen up to kMaxRetainedJSONBytes; the parsed values are copied out at their used size, or read
// in place while a document is read in place.
struct ThreadParser {
    simdjson::dom::parser parser;
    simdjson::dom::document document;
    // A document read in place is using the buffers: parses meanwhile use a parser of their own.
    bool inUse = false;
};

ThreadParser& threadParser() {
    thread_local ThreadParser parser;
    return parser;
}

// The parser of one parse: the thread's, unless a document read in place holds it. Gives the
// thread's buffers back after a parse of an input beyond kMaxRetainedJSONBytes.
class ParserLease {
public:
    explicit ParserLease(std::size_t size) : release_(size > kMaxRetainedJSONBytes) {
        if (threadParser().inUse) own_ = std::make_unique<ThreadParser>();
    }
    ParserLease(const ParserLease&) = delete;
    ParserLease& operator=(const ParserLease&) = delete;
    ~ParserLease() {
        if (!own_ && release_) threadParser() = ThreadParser();
    }

    ThreadParser& get() noexcept { return own_ ? *own_ : threadParser(); }

private:
    bool release_;
    std::unique_ptr<ThreadParser> own_;
};

// Marks the buffers as used by a document read in place for as long as it lives.
class InUse {
public:
    explicit InUse(ThreadParser& parser) noexcept : parser_(parser) { parser_.inUse = true; }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
    ~InUse() { parser_.inUse = false; }

private:
    ThreadParser& parser_;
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

namespace {

// Parses into `thread`'s buffers and gives the tape of the document there. Throws JSONParseError.
detail::JSONTape parseInto(ThreadParser& thread, std::string_view text, const JSONDocument::Limits& limits) {
    if (text.size() > limits.maxBytes) {
        throw JSONParseError("document larger than " + std::to_string(limits.maxBytes) + " bytes",
                             limits.maxBytes);
    }
    simdjson::dom::parser& parser = thread.parser;
    const std::size_t parserDepth = limits.maxDepth;
    if (parser.max_depth() != parserDepth) {
        if (auto error = parser.allocate(std::max(text.size(), parser.capacity()), parserDepth)) {
            throw JSONParseError(simdjson::error_message(error), 0);
        }
    }
    simdjson::dom::element root;
    // Empty bytes may come without storage: the parser copies from the pointer even for none.
    const char* bytes = text.empty() ? "" : text.data();
    simdjson::error_code error = parser.parse_into_document(thread.document, bytes, text.size()).get(root);
    std::string widened;
    if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE) {
        // The parser refuses integer literals beyond 64 bits; written with a fraction they read
        // as the doubles they stand for.
        FaultFinder scanner(text, limits.maxDepth);
        (void)scanner.firstFault();
        if (!scanner.wideIntegerEnds().empty()) {
            widened = withFractions(text, scanner.wideIntegerEnds());
            error = parser.parse_into_document(thread.document, widened.data(), widened.size()).get(root);
        }
    }
    if (error) {
        std::size_t offset = offsetOf(error, text, limits.maxDepth);
        std::string reason = reasonFor(error, limits.maxDepth);
        if (offset >= text.size() && error != simdjson::EMPTY && error != simdjson::UTF8_ERROR) {
            reason = "unexpected end of input";
        }
        throw JSONParseError(std::move(reason), offset);
    }
    return detail::JSONTape{thread.document.tape.get(), thread.document.string_buf.get()};
}

} // namespace

JSONDocument JSONDocument::parse(std::string_view text, const Limits& limits) {
    ParserLease lease(text.size());
    const detail::JSONTape parsed = parseInto(lease.get(), text, limits);
    // Word 0 of the tape is the parser's root marker and points past the closing root word, the
    // last one used; the document's value starts at word 1.
    const std::uint64_t* words = parsed.words;
    const std::size_t wordCount = static_cast<std::size_t>(words[0] & 0x00FFFFFFFFFFFFFFULL);
    const std::size_t stringBytes = usedStringBytes(words, wordCount, parsed.strings);
    auto storage = std::make_unique<Storage>();
    storage->buffer = std::make_unique_for_overwrite<std::uint64_t[]>(wordCount + (stringBytes + 7) / 8);
    std::uint64_t* copy = storage->buffer.get();
    std::memcpy(copy, words, wordCount * sizeof *words);
    std::memcpy(copy + wordCount, parsed.strings, stringBytes);
    storage->tape = detail::JSONTape{copy, reinterpret_cast<const std::uint8_t*>(copy + wordCount)};
    const JSONValue value(&storage->tape, 1);
    return JSONDocument(std::move(storage), value);
}

void JSONDocument::readInPlace(std::string_view text, const Limits& limits, void (*read)(void*, JSONValue),
                               void* context) {
    ParserLease lease(text.size());
    ThreadParser& thread = lease.get();
    const detail::JSONTape tape = parseInto(thread, text, limits);
    const InUse inUse(thread);
    read(context, JSONValue(&tape, 1));
}

} // namespace tavelo
