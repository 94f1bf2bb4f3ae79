#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// One step of a coding path: a key of an object or an index of an array.
struct CodingKey {
    std::string stringValue;
    std::optional<std::size_t> intValue;

    static CodingKey key(std::string_view key) { return CodingKey{std::string(key), std::nullopt}; }
    static CodingKey index(std::size_t index) {
        return CodingKey{"Index " + std::to_string(index), index};
    }
    bool operator==(const CodingKey&) const = default;
};

using CodingPath = std::vector<CodingKey>;

// "layers[2].ks.p" (the top level is "").
std::string describe(const CodingPath& path);

namespace detail {
// A step of the path of a live container, linked to its parent and kept on the stack of the
// decoders; a CodingPath is copied out of it only when an error is thrown.
struct CodingPathNode {
    const CodingPathNode* parent = nullptr;
    std::string_view key;
    std::size_t index = 0;
    bool isIndex = false;

    CodingPath path() const;
};
} // namespace detail

// The errors of the keyed decoder. The coding path leads to the value that failed; for
// keyNotFound it ends at the container that lacks the key.
class DecodingError : public std::runtime_error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    struct Context {
        CodingPath codingPath;
        std::string debugDescription;
    };

    static DecodingError typeMismatch(std::string expectedType, Context context);
    static DecodingError valueNotFound(std::string expectedType, Context context);
    static DecodingError keyNotFound(std::string key, Context context);
    static DecodingError dataCorrupted(Context context);

    Kind kind() const noexcept { return kind_; }
    const Context& context() const noexcept { return context_; }
    // The type asked for (typeMismatch, valueNotFound) or the missing key (keyNotFound).
    const std::string& subject() const noexcept { return subject_; }

private:
    DecodingError(Kind kind, std::string subject, Context context);

    Kind kind_;
    std::string subject_;
    Context context_;
};

} // namespace tavelo
