#include "platform/foundation/JSONValue.hpp"

#include <bit>
#include <cstring>
#include <limits>

#include <simdjson.h>

namespace tavelo {

using simdjson::dom::element;
using simdjson::dom::element_type;

struct JSONAccess {
    template <typename T>
    static T unwrap(const detail::JSONHandle& handle) noexcept {
        static_assert(sizeof(T) == sizeof(detail::JSONHandle::bytes));
        static_assert(alignof(T) <= alignof(detail::JSONHandle));
        static_assert(std::is_trivially_copyable_v<T>);
        return std::bit_cast<T>(handle.bytes);
    }

    template <typename T>
    static detail::JSONHandle wrap(const T& value) noexcept {
        static_assert(sizeof(T) == sizeof(detail::JSONHandle::bytes));
        static_assert(std::is_trivially_copyable_v<T>);
        detail::JSONHandle handle;
        handle.bytes = std::bit_cast<decltype(handle.bytes)>(value);
        return handle;
    }

    static element elementOf(const JSONValue& value) noexcept { return unwrap<element>(value.handle_); }

    static JSONValue valueOf(const element& e) noexcept {
        JSONValue value;
        value.handle_ = wrap(e);
        value.present_ = true;
        return value;
    }
};

std::string_view describe(JSONKind kind) noexcept {
    switch (kind) {
    case JSONKind::null: return "null";
    case JSONKind::boolean: return "a Boolean";
    case JSONKind::int64:
    case JSONKind::uint64:
    case JSONKind::double_: return "a number";
    case JSONKind::string: return "a string";
    case JSONKind::array: return "an array";
    case JSONKind::object: return "an object";
    }
    return "a value";
}

JSONKind JSONValue::kind() const noexcept {
    if (!present_) return JSONKind::null;
    switch (JSONAccess::elementOf(*this).type()) {
    case element_type::ARRAY: return JSONKind::array;
    case element_type::OBJECT: return JSONKind::object;
    case element_type::INT64: return JSONKind::int64;
    case element_type::UINT64: return JSONKind::uint64;
    case element_type::DOUBLE: return JSONKind::double_;
    case element_type::STRING: return JSONKind::string;
    case element_type::BOOL: return JSONKind::boolean;
    case element_type::NULL_VALUE: return JSONKind::null;
    }
    return JSONKind::null;
}

bool JSONValue::isNumber() const noexcept {
    if (!present_) return false;
    const JSONKind k = kind();
    return k == JSONKind::int64 || k == JSONKind::uint64 || k == JSONKind::double_;
}

bool JSONValue::isInteger() const noexcept {
    if (!present_) return false;
    const JSONKind k = kind();
    return k == JSONKind::int64 || k == JSONKind::uint64;
}

std::optional<bool> JSONValue::boolValue() const noexcept {
    if (!present_) return std::nullopt;
    bool b;
    if (JSONAccess::elementOf(*this).get_bool().get(b)) return std::nullopt;
    return b;
}

std::optional<std::int64_t> JSONValue::int64Value() const noexcept {
    if (!present_) return std::nullopt;
    const element e = JSONAccess::elementOf(*this);
    if (e.type() != element_type::INT64 && e.type() != element_type::UINT64) return std::nullopt;
    std::int64_t i;
    if (e.get_int64().get(i)) return std::nullopt;
    return i;
}

std::optional<std::uint64_t> JSONValue::uint64Value() const noexcept {
    if (!present_) return std::nullopt;
    const element e = JSONAccess::elementOf(*this);
    if (e.type() != element_type::INT64 && e.type() != element_type::UINT64) return std::nullopt;
    std::uint64_t u;
    if (e.get_uint64().get(u)) return std::nullopt;
    return u;
}

std::optional<double> JSONValue::doubleValue() const noexcept {
    if (!present_) return std::nullopt;
    const element e = JSONAccess::elementOf(*this);
    switch (e.type()) {
    case element_type::DOUBLE: return e.get_double().value_unsafe();
    case element_type::INT64: return static_cast<double>(e.get_int64().value_unsafe());
    case element_type::UINT64: return static_cast<double>(e.get_uint64().value_unsafe());
    default: return std::nullopt;
    }
}

std::optional<std::string_view> JSONValue::stringValue() const noexcept {
    if (!present_) return std::nullopt;
    std::string_view s;
    if (JSONAccess::elementOf(*this).get_string().get(s)) return std::nullopt;
    return s;
}

std::optional<JSONArray> JSONValue::arrayValue() const noexcept {
    if (!present_) return std::nullopt;
    simdjson::dom::array a;
    if (JSONAccess::elementOf(*this).get_array().get(a)) return std::nullopt;
    JSONArray result;
    result.handle_ = JSONAccess::wrap(a);
    result.present_ = true;
    return result;
}

std::optional<JSONObject> JSONValue::objectValue() const noexcept {
    if (!present_) return std::nullopt;
    simdjson::dom::object o;
    if (JSONAccess::elementOf(*this).get_object().get(o)) return std::nullopt;
    JSONObject result;
    result.handle_ = JSONAccess::wrap(o);
    result.present_ = true;
    return result;
}

JSONArray JSONValue::elements() const noexcept { return arrayValue().value_or(JSONArray{}); }

JSONObject JSONValue::members() const noexcept { return objectValue().value_or(JSONObject{}); }

JSONValue JSONValue::operator[](std::string_view key) const noexcept {
    const auto object = objectValue();
    return object ? object->find(key) : JSONValue{};
}

// Arrays

JSONValue JSONArray::iterator::operator*() const noexcept {
    return JSONAccess::valueOf(*JSONAccess::unwrap<simdjson::dom::array::iterator>(handle_));
}

JSONArray::iterator& JSONArray::iterator::operator++() noexcept {
    auto it = JSONAccess::unwrap<simdjson::dom::array::iterator>(handle_);
    ++it;
    handle_ = JSONAccess::wrap(it);
    return *this;
}

bool JSONArray::iterator::operator==(const iterator& other) const noexcept {
    return handle_.bytes == other.handle_.bytes;
}

std::size_t JSONArray::size() const noexcept {
    if (!present_) return 0;
    return JSONAccess::unwrap<simdjson::dom::array>(handle_).size();
}

JSONArray::iterator JSONArray::begin() const noexcept {
    iterator it;
    if (!present_) return it;
    it.handle_ = JSONAccess::wrap(JSONAccess::unwrap<simdjson::dom::array>(handle_).begin());
    return it;
}

JSONArray::iterator JSONArray::end() const noexcept {
    iterator it;
    if (!present_) return it;
    it.handle_ = JSONAccess::wrap(JSONAccess::unwrap<simdjson::dom::array>(handle_).end());
    return it;
}

JSONValue JSONArray::at(std::size_t index) const noexcept {
    if (!present_) return {};
    element e;
    if (JSONAccess::unwrap<simdjson::dom::array>(handle_).at(index).get(e)) return {};
    return JSONAccess::valueOf(e);
}

// Objects

JSONMember JSONObject::iterator::operator*() const noexcept {
    const auto it = JSONAccess::unwrap<simdjson::dom::object::iterator>(handle_);
    return JSONMember{it.key(), JSONAccess::valueOf(it.value())};
}

JSONObject::iterator& JSONObject::iterator::operator++() noexcept {
    auto it = JSONAccess::unwrap<simdjson::dom::object::iterator>(handle_);
    ++it;
    handle_ = JSONAccess::wrap(it);
    return *this;
}

bool JSONObject::iterator::operator==(const iterator& other) const noexcept {
    return handle_.bytes == other.handle_.bytes;
}

std::size_t JSONObject::size() const noexcept {
    if (!present_) return 0;
    return JSONAccess::unwrap<simdjson::dom::object>(handle_).size();
}

JSONObject::iterator JSONObject::begin() const noexcept {
    iterator it;
    if (!present_) return it;
    it.handle_ = JSONAccess::wrap(JSONAccess::unwrap<simdjson::dom::object>(handle_).begin());
    return it;
}

JSONObject::iterator JSONObject::end() const noexcept {
    iterator it;
    if (!present_) return it;
    it.handle_ = JSONAccess::wrap(JSONAccess::unwrap<simdjson::dom::object>(handle_).end());
    return it;
}

JSONValue JSONObject::find(std::string_view key) const noexcept {
    if (!present_) return {};
    element e;
    if (JSONAccess::unwrap<simdjson::dom::object>(handle_).at_key(key).get(e)) return {};
    return JSONAccess::valueOf(e);
}

} // namespace tavelo
