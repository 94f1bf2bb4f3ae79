#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tavelo {

enum class JSONKind { null, boolean, int64, uint64, double_, string, array, object };

// The name of a kind as messages show it ("null", "a number", ...).
std::string_view describe(JSONKind kind) noexcept;

class JSONArray;
class JSONObject;

namespace detail {
// The parsed document as the parser lays it out (its "tape"): one 64-bit word per value, the
// type character in the top byte; numbers carry their value in the next word; arrays and
// objects point past their closing word; strings point into the string buffer at a 32-bit
// length and the bytes. The views read it inline so that walking a document costs no calls.
struct JSONTape {
    const std::uint64_t* words = nullptr;
    const std::uint8_t* strings = nullptr;

    char type(std::size_t i) const noexcept { return static_cast<char>(words[i] >> 56); }
    std::uint64_t payload(std::size_t i) const noexcept { return words[i] & 0x00FFFFFFFFFFFFFFULL; }
    template <typename T>
    T number(std::size_t i) const noexcept {
        T value;
        std::memcpy(&value, &words[i + 1], sizeof value);
        return value;
    }
    // The index of the value after the one at i. Computed without branches: walks over members of
    // mixed kinds would otherwise mispredict at every other step.
    std::size_t after(std::size_t i) const noexcept {
        const std::uint64_t word = words[i];
        const char t = static_cast<char>(word >> 56);
        const std::size_t scalar = i + 1 + static_cast<std::size_t>((t == 'l') | (t == 'u') | (t == 'd'));
        const std::size_t container = static_cast<std::uint32_t>(word);
        return (t == '[') | (t == '{') ? container : scalar;
    }
    std::string_view string(std::size_t i) const noexcept {
        const std::uint8_t* start = strings + payload(i);
        std::uint32_t length;
        std::memcpy(&length, start, sizeof length);
        return std::string_view(reinterpret_cast<const char*>(start + sizeof length), length);
    }
    // Whether the string at i is `key`.
    bool stringEquals(std::size_t i, std::string_view key) const noexcept {
        const std::uint8_t* start = strings + payload(i);
        std::uint32_t length;
        std::memcpy(&length, start, sizeof length);
        return length == key.size() && sameBytes(start + sizeof length, key);
    }
    // Whether the key.size() bytes at `bytes` are those of `key`. Keys are mostly a few bytes:
    // those are compared inline, cheaper than a call to memcmp.
    static bool sameBytes(const std::uint8_t* bytes, std::string_view key) noexcept {
        if (key.size() > 8) return std::memcmp(bytes, key.data(), key.size()) == 0;
        for (std::size_t k = 0; k < key.size(); ++k) {
            if (bytes[k] != static_cast<std::uint8_t>(key[k])) return false;
        }
        return true;
    }
    // The element count of the array or object at i.
    std::size_t count(std::size_t i) const noexcept;
};
} // namespace detail

// A read-only view of one value of a parsed JSONDocument. Cheap to copy, allocation-free to walk;
// valid as long as its document lives. A default-constructed view is "absent" (no value at all),
// which is different from a JSON null.
class JSONValue {
public:
    JSONValue() noexcept = default;
    JSONValue(const detail::JSONTape* tape, std::size_t index) noexcept : tape_(tape), index_(index) {}

    bool isPresent() const noexcept { return tape_ != nullptr; }
    explicit operator bool() const noexcept { return isPresent(); }

    // The kind of a present value; an absent value reports null (check isPresent first).
    JSONKind kind() const noexcept {
        switch (type()) {
        case '[': return JSONKind::array;
        case '{': return JSONKind::object;
        case 'l': return JSONKind::int64;
        case 'u': return JSONKind::uint64;
        case 'd': return JSONKind::double_;
        case '"': return JSONKind::string;
        case 't':
        case 'f': return JSONKind::boolean;
        default: return JSONKind::null;
        }
    }
    bool isNull() const noexcept { return type() == 'n'; }
    bool isBool() const noexcept { return type() == 't' || type() == 'f'; }
    bool isNumber() const noexcept { return type() == 'l' || type() == 'u' || type() == 'd'; }
    // An integer literal of the document (int64 or uint64 kind); 3.0 is a double, not an integer.
    bool isInteger() const noexcept { return type() == 'l' || type() == 'u'; }
    bool isString() const noexcept { return type() == '"'; }
    bool isArray() const noexcept { return type() == '['; }
    bool isObject() const noexcept { return type() == '{'; }

    // Strict reads: none when the kind differs (no coercion between booleans and numbers).
    std::optional<bool> boolValue() const noexcept {
        if (type() == 't') return true;
        if (type() == 'f') return false;
        return std::nullopt;
    }
    // int64 kind, or uint64 that fits
    std::optional<std::int64_t> int64Value() const noexcept {
        if (type() == 'l') return tape_->number<std::int64_t>(index_);
        if (type() == 'u') {
            const auto u = tape_->number<std::uint64_t>(index_);
            if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
        }
        return std::nullopt;
    }
    // uint64 kind, or int64 >= 0
    std::optional<std::uint64_t> uint64Value() const noexcept {
        if (type() == 'u') return tape_->number<std::uint64_t>(index_);
        if (type() == 'l') {
            const auto i = tape_->number<std::int64_t>(index_);
            if (i >= 0) return static_cast<std::uint64_t>(i);
        }
        return std::nullopt;
    }
    // any number, converted
    std::optional<double> doubleValue() const noexcept {
        switch (type()) {
        case 'd': return tape_->number<double>(index_);
        case 'l': return static_cast<double>(tape_->number<std::int64_t>(index_));
        case 'u': return static_cast<double>(tape_->number<std::uint64_t>(index_));
        default: return std::nullopt;
        }
    }
    // A number with an integral value that fits T: an integer literal, or a double such as 3.0
    // (2.5 and out-of-range values give none).
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    std::optional<T> integralValue() const noexcept {
        if (auto i = int64Value()) {
            if (std::in_range<T>(*i)) return static_cast<T>(*i);
            return std::nullopt;
        }
        if (auto u = uint64Value()) {
            if (std::in_range<T>(*u)) return static_cast<T>(*u);
            return std::nullopt;
        }
        if (auto d = doubleValue()) {
            // The bounds are powers of two, so exact as doubles.
            constexpr double lower = static_cast<double>(std::numeric_limits<T>::min());
            constexpr double upper = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
            if (*d == std::trunc(*d) && *d >= lower && *d < upper) return static_cast<T>(*d);
        }
        return std::nullopt;
    }
    std::optional<std::string_view> stringValue() const noexcept {
        if (type() != '"') return std::nullopt;
        return tape_->string(index_);
    }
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
    friend class JSONObject;
    char type() const noexcept { return tape_ ? tape_->type(index_) : '\0'; }

    const detail::JSONTape* tape_ = nullptr;
    std::size_t index_ = 0;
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
        JSONValue operator*() const noexcept { return JSONValue(tape_, index_); }
        iterator& operator++() noexcept {
            index_ = tape_->after(index_);
            return *this;
        }
        iterator operator++(int) noexcept {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const noexcept { return index_ == other.index_; }

    private:
        friend class JSONArray;
        iterator(const detail::JSONTape* tape, std::size_t index) noexcept : tape_(tape), index_(index) {}
        const detail::JSONTape* tape_ = nullptr;
        std::size_t index_ = 0;
    };

    JSONArray() noexcept = default;

    std::size_t size() const noexcept { return tape_ ? tape_->count(index_) : 0; }
    bool empty() const noexcept { return begin() == end(); }
    iterator begin() const noexcept { return tape_ ? iterator(tape_, index_ + 1) : iterator(); }
    iterator end() const noexcept {
        return tape_ ? iterator(tape_, static_cast<std::uint32_t>(tape_->words[index_]) - 1) : iterator();
    }

    // An array of numbers only: its first values.size() elements as doubles go to `values`, and
    // the element count comes back; none when any element is not a number. One pass over the
    // parsed words, for the short number arrays (points, vectors, colours) that documents are full of.
    std::optional<std::size_t> readNumbers(std::span<double> values) const noexcept {
        if (!tape_) return 0;
        const std::size_t end = static_cast<std::uint32_t>(tape_->words[index_]) - 1;
        std::size_t count = 0;
        // Every number takes two words: its type and its value.
        for (std::size_t i = index_ + 1; i < end; i += 2, ++count) {
            double number;
            switch (tape_->type(i)) {
            case 'd': number = tape_->number<double>(i); break;
            case 'l': number = static_cast<double>(tape_->number<std::int64_t>(i)); break;
            case 'u': number = static_cast<double>(tape_->number<std::uint64_t>(i)); break;
            default: return std::nullopt;
            }
            if (count < values.size()) values[count] = number;
        }
        return count;
    }

    // Linear in the index: walk with iterators where order allows.
    JSONValue at(std::size_t index) const noexcept {
        for (const JSONValue value : *this) {
            if (index-- == 0) return value;
        }
        return {};
    }

private:
    friend class JSONValue;
    JSONArray(const detail::JSONTape* tape, std::size_t index) noexcept : tape_(tape), index_(index) {}
    const detail::JSONTape* tape_ = nullptr;
    std::size_t index_ = 0;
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
        JSONMember operator*() const noexcept {
            return JSONMember{tape_->string(index_), JSONValue(tape_, index_ + 1)};
        }
        iterator& operator++() noexcept {
            index_ = tape_->after(index_ + 1);
            return *this;
        }
        iterator operator++(int) noexcept {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const noexcept { return index_ == other.index_; }

    private:
        friend class JSONObject;
        iterator(const detail::JSONTape* tape, std::size_t index) noexcept : tape_(tape), index_(index) {}
        const detail::JSONTape* tape_ = nullptr;
        std::size_t index_ = 0;
    };

    JSONObject() noexcept = default;

    std::size_t size() const noexcept { return tape_ ? tape_->count(index_) : 0; }
    bool empty() const noexcept { return begin() == end(); }
    iterator begin() const noexcept { return tape_ ? iterator(tape_, index_ + 1) : iterator(); }
    iterator end() const noexcept {
        return tape_ ? iterator(tape_, static_cast<std::uint32_t>(tape_->words[index_]) - 1) : iterator();
    }

    // Absent when the key is missing.
    JSONValue find(std::string_view key) const noexcept {
        const std::size_t at = keyIndex(key);
        return at ? JSONValue(tape_, at + 1) : JSONValue();
    }
    // The same member with its key as the document stores it (which lives as long as the
    // document, unlike the caller's key).
    std::optional<JSONMember> findMember(std::string_view key) const noexcept {
        const std::size_t at = keyIndex(key);
        if (!at) return std::nullopt;
        return JSONMember{tape_->string(at), JSONValue(tape_, at + 1)};
    }
    bool contains(std::string_view key) const noexcept { return keyIndex(key) != 0; }

    // The members under several keys in one walk: element k is what find(keys[k]) gives. Each
    // member's key is read once and compared, length first, with every wanted key; the walk stops
    // when all are found. For decoders that read many keys, most of them absent. Always inlined:
    // only with the caller's literal keys in view does the walk shrink to a few compares a member.
    template <std::size_t N>
    [[gnu::always_inline]] std::array<JSONValue, N> findAll(const std::string_view (&keys)[N]) const noexcept {
        std::array<JSONValue, N> found{};
        if (!tape_) return found;
        const std::size_t end = static_cast<std::uint32_t>(tape_->words[index_]) - 1;
        std::size_t missing = N;
        for (std::size_t i = index_ + 1; i < end && missing > 0; i = tape_->after(i + 1)) {
            const std::uint8_t* start = tape_->strings + tape_->payload(i);
            std::uint32_t length;
            std::memcpy(&length, start, sizeof length);
            const auto match = [&](std::size_t k) {
                if (keys[k].size() != length || !detail::JSONTape::sameBytes(start + sizeof length, keys[k])) return;
                if (found[k].isPresent()) return;
                found[k] = JSONValue(tape_, i + 1);
                --missing;
            };
            // Unrolled, so that literal keys become comparisons with constants.
            [&]<std::size_t... K>(std::index_sequence<K...>) { (match(K), ...); }(std::make_index_sequence<N>{});
        }
        return found;
    }
    // The same walk, each member with its key as the document stores it (see findMember): a
    // member's key is the word before its value.
    template <std::size_t N>
    [[gnu::always_inline]] std::array<std::optional<JSONMember>, N> findAllMembers(
        const std::string_view (&keys)[N]) const noexcept {
        const std::array<JSONValue, N> values = findAll(keys);
        std::array<std::optional<JSONMember>, N> found{};
        for (std::size_t k = 0; k < N; ++k) {
            if (values[k].isPresent()) found[k] = JSONMember{tape_->string(values[k].index_ - 1), values[k]};
        }
        return found;
    }

private:
    friend class JSONValue;
    JSONObject(const detail::JSONTape* tape, std::size_t index) noexcept : tape_(tape), index_(index) {}

    // The tape index of the first member's key equal to `key`; 0 (never a member) when none.
    std::size_t keyIndex(std::string_view key) const noexcept {
        if (!tape_) return 0;
        const std::size_t end = static_cast<std::uint32_t>(tape_->words[index_]) - 1;
        for (std::size_t i = index_ + 1; i < end; i = tape_->after(i + 1)) {
            if (tape_->stringEquals(i, key)) return i;
        }
        return 0;
    }
    const detail::JSONTape* tape_ = nullptr;
    std::size_t index_ = 0;
};

inline std::optional<JSONArray> JSONValue::arrayValue() const noexcept {
    if (type() != '[') return std::nullopt;
    return JSONArray(tape_, index_);
}

inline std::optional<JSONObject> JSONValue::objectValue() const noexcept {
    if (type() != '{') return std::nullopt;
    return JSONObject(tape_, index_);
}

inline JSONArray JSONValue::elements() const noexcept { return arrayValue().value_or(JSONArray{}); }

inline JSONObject JSONValue::members() const noexcept { return objectValue().value_or(JSONObject{}); }

inline JSONValue JSONValue::operator[](std::string_view key) const noexcept {
    return members().find(key);
}

} // namespace tavelo
