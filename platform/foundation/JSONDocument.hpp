#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/foundation/JSONValue.hpp"

namespace tavelo {

// How deep values may nest (the top-level value is at depth 1, its elements at 2, ...); deeper
// input is refused before any decoder recurses into it. Documents nest some tens of levels (groups
// of groups of shapes); 256 leaves them room while every decoder's recursion stays far within the
// stack.
inline constexpr std::size_t kMaxJSONDepth = 256;
// Largest document accepted, in bytes. Exported documents reach tens of megabytes; the parser's
// buffers grow with the input, so this bounds what one document can make it allocate.
inline constexpr std::size_t kMaxJSONBytes = std::size_t{512} << 20;
// A thread keeps its parsing buffers for the next document unless the input was larger than this
// (a single huge document does not pin its buffers on every thread that read one).
inline constexpr std::size_t kMaxRetainedJSONBytes = std::size_t{32} << 20;

// A document that cannot be read: what went wrong and at which byte offset of the input.
class JSONParseError : public std::runtime_error {
public:
    JSONParseError(std::string reason, std::size_t offset);

    const std::string& reason() const noexcept { return reason_; }
    std::size_t offset() const noexcept { return offset_; }

private:
    std::string reason_;
    std::size_t offset_;
};

// A parsed JSON document. It owns the parsed values (the input may go away after parsing);
// the views it hands out stay valid while the document lives, moves included.
//
// Rules: the text must be UTF-8; numbers must lie within the range of a double; an integer
// literal keeps its exact value (int64, or uint64 above the int64 range), and one beyond 64 bits
// reads as the nearest double; when an object repeats a key, lookups find the first member and
// iteration shows all.
class JSONDocument {
public:
    struct Limits {
        std::size_t maxDepth = kMaxJSONDepth;
        std::size_t maxBytes = kMaxJSONBytes;
    };

    // Parses with the calling thread's reused parser. Throws JSONParseError.
    static JSONDocument parse(std::string_view text) { return parse(text, Limits{}); }
    static JSONDocument parse(std::string_view text, const Limits& limits);
    static JSONDocument parse(std::span<const std::uint8_t> bytes) {
        return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Parses with the calling thread's reused parser and calls `read` with the root while the
    // values are still in the parser's buffers: nothing is copied out, and the views are valid
    // only during the call. Parses that `read` makes meanwhile use a parser of their own. Throws
    // JSONParseError, and passes on what `read` throws.
    template <typename Read>
    static void readInPlace(std::string_view text, Read&& read) {
        readInPlace(text, Limits{}, read);
    }
    template <typename Read>
    static void readInPlace(std::string_view text, const Limits& limits, Read&& read) {
        using Function = std::remove_reference_t<Read>;
        readInPlace(
            text, limits, [](void* context, JSONValue root) { (*static_cast<Function*>(context))(root); },
            const_cast<void*>(static_cast<const void*>(std::addressof(read))));
    }

    JSONDocument(JSONDocument&&) noexcept;
    JSONDocument& operator=(JSONDocument&&) noexcept;
    ~JSONDocument();

    JSONValue root() const noexcept { return root_; }

private:
    static void readInPlace(std::string_view text, const Limits& limits, void (*read)(void*, JSONValue), void* context);

    struct Storage;
    JSONDocument(std::unique_ptr<Storage> storage, JSONValue root) noexcept;

    std::unique_ptr<Storage> storage_;
    JSONValue root_;
};

} // namespace tavelo
