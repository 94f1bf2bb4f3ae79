#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace tavelo {

enum class JSONKind { null, boolean, int64, uint64, double_, string, array, object };

// The name of a kind as messages show it ("null", "a number", ...).
std::string_view describe(JSONKind kind) noexcept;

class JSONArray;
class JSONObject;

namespace detail {
// The parser's own element handle, held opaquely so no header of ours needs the parser's.
// Trivially copyable; JSONValue.cpp checks that it matches the parser's layout.
struct JSONHandle {
    alignas(8) std::array<std::byte, 16> bytes{};
};
} // namespace detail

// A read-only view of one value of a parsed JSONDocument. Cheap to copy, allocation-free to walk;
// valid as long as its document lives. A default-constructed view is "absent" (no value at all),
// which is different from a JSON null.
class JSONValue {
public:
    JSONValue() noexcept = default;

    bool isPresent() const noexcept { return present_; }
    explicit operator bool() const noexcept { return present_; }

    // The kind of a present value; an absent value reports null (check isPresent first).
    JSONKind kind() const noexcept;
    bool isNull() const noexcept { return present_ && kind() == JSONKind::null; }
    bool isBool() const noexcept { return present_ && kind() == JSONKind::boolean; }
    bool isNumber() const noexcept;
    // An integer literal of the document (int64 or uint64 kind); 3.0 is a double, not an integer.
    bool isInteger() const noexcept;
    bool isString() const noexcept { return present_ && kind() == JSONKind::string; }
    bool isArray() const noexcept { return present_ && kind() == JSONKind::array; }
    bool isObject() const noexcept { return present_ && kind() == JSONKind::object; }

    // Strict reads: none when the kind differs (no coercion between booleans and numbers).
    std::optional<bool> boolValue() const noexcept;
    std::optional<std::int64_t> int64Value() const noexcept;   // int64 kind, or uint64 that fits
    std::optional<std::uint64_t> uint64Value() const noexcept; // uint64 kind, or int64 >= 0
    std::optional<double> doubleValue() const noexcept;        // any number, converted
    std::optional<std::string_view> stringValue() const noexcept;
    std::optional<JSONArray> arrayValue() const noexcept;
    std::optional<JSONObject> objectValue() const noexcept;
    // The same as views that are empty for a value of another kind: safe to iterate directly,
    // as in `for (JSONValue e : value.elements())` (a range-for over `*value.arrayValue()`
    // would outlive the optional it dereferences).
    JSONArray elements() const noexcept;
    JSONObject members() const noexcept;

    // Member of an object by key (the first one when a key repeats); absent when this is not an
    // object or has no such key.
    JSONValue operator[](std::string_view key) const noexcept;

private:
    friend class JSONArray;
    friend class JSONObject;
    friend class JSONDocument;
    friend struct JSONAccess;

    detail::JSONHandle handle_{};
    bool present_ = false;
};

struct JSONMember {
    std::string_view key;
    JSONValue value;
};

// An array of a document, iterated in document order. A default-constructed one is empty.
class JSONArray {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = JSONValue;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JSONValue;

        iterator() noexcept = default;
        JSONValue operator*() const noexcept;
        iterator& operator++() noexcept;
        iterator operator++(int) noexcept {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const noexcept;

    private:
        friend class JSONArray;
        friend struct JSONAccess;
        detail::JSONHandle handle_{};
    };

    std::size_t size() const noexcept;
    bool empty() const noexcept { return begin() == end(); }
    iterator begin() const noexcept;
    iterator end() const noexcept;

    // Linear in the index: walk with iterators where order allows.
    JSONValue at(std::size_t index) const noexcept;

private:
    friend class JSONValue;
    friend struct JSONAccess;
    detail::JSONHandle handle_{};
    bool present_ = false;
};

// An object of a document (a default-constructed one is empty). Members iterate in document order, duplicates included; a lookup by
// key finds the first member with that key (the rule for repeated keys: the first one wins).
class JSONObject {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = JSONMember;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JSONMember;

        iterator() noexcept = default;
        JSONMember operator*() const noexcept;
        iterator& operator++() noexcept;
        iterator operator++(int) noexcept {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const noexcept;

    private:
        friend class JSONObject;
        friend struct JSONAccess;
        detail::JSONHandle handle_{};
    };

    std::size_t size() const noexcept;
    bool empty() const noexcept { return begin() == end(); }
    iterator begin() const noexcept;
    iterator end() const noexcept;

    // Absent when the key is missing.
    JSONValue find(std::string_view key) const noexcept;
    bool contains(std::string_view key) const noexcept { return find(key).isPresent(); }

private:
    friend class JSONValue;
    friend struct JSONAccess;
    detail::JSONHandle handle_{};
    bool present_ = false;
};

} // namespace tavelo
