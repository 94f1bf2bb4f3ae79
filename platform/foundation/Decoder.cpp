/*
 * Opens JSON values as keyed, unkeyed or single-value containers and turns failed reads into
 * DecodingError. A Decoder pairs a value with a path node; opening it gives a container, which
 * hands out child decoders whose nodes point back to the container's own node. The full coding
 * path is built from those nodes when it is asked for or an error is made, so successful reads do
 * not pay for it. Because of the back pointers, a container must stay alive and in place while its
 * children are used.
 */
#include "platform/foundation/Decoder.hpp"

#include <algorithm>
#include <charconv>

namespace tavelo {

namespace detail {

namespace {

CodingPath pathWith(const CodingPathNode& container, std::string_view key) {
    CodingPath path = container.path();
    path.push_back(CodingKey::key(key));
    return path;
}

std::string foundName(JSONValue value) {
    if (!value.isPresent()) return "null";
    return std::string(describe(value.kind()));
}

// Tries the exact integer forms first, as a double would round large ones: 18446744073709551615 is
// above the int64 range but prints in full as uint64. The double form is the shortest text that
// reads back the same, at most 24 characters.
std::string numberText(JSONValue value) {
    if (auto i = value.int64Value()) return std::to_string(*i);
    if (auto u = value.uint64Value()) return std::to_string(*u);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.doubleValue().value_or(0));
    return std::string(buffer, result.ptr);
}

// The type name that container errors name, as the platform's decoder words it.
constexpr std::string_view kDictionaryType = "Dictionary<String, Any>";
constexpr std::string_view kArrayType = "Array<Any>";

} // namespace

void throwKeyNotFound(const CodingPathNode& container, std::string_view key) {
    throw DecodingError::keyNotFound(
        std::string(key),
        {container.path(), "No value associated with key \"" + std::string(key) + "\"."});
}

void throwValueNotFound(const CodingPathNode& at, std::string_view type, std::string description) {
    throw DecodingError::valueNotFound(std::string(type), {at.path(), std::move(description)});
}

void throwTypeMismatch(const CodingPathNode& at, std::string_view type, JSONValue found) {
    throw DecodingError::typeMismatch(
        std::string(type),
        {at.path(), "Expected to decode " + std::string(type) + " but found " + foundName(found) + " instead."});
}

// A number that the type cannot hold is corrupt data, not a type mismatch: 300 read as an 8-bit
// signed integer gives "Parsed JSON number <300> does not fit in Int."
void throwNumberDoesNotFit(const CodingPathNode& at, std::string_view type, JSONValue found) {
    throwDataCorrupted(at, "Parsed JSON number <" + numberText(found) + "> does not fit in " + std::string(type) + ".");
}

void throwDataCorrupted(const CodingPathNode& at, std::string description) {
    throw DecodingError::dataCorrupted({at.path(), std::move(description)});
}

namespace {

KeyedDecodingContainer keyedContainer(JSONValue value, const CodingPathNode& node) {
    if (auto object = value.objectValue()) return KeyedDecodingContainer(*object, node);
    // An absent value, as superDecoder() gives for a missing key, is reported like a null:
    // valueNotFound. Other kinds go on to typeMismatch.
    if (!value.isPresent() || value.isNull()) {
        throwValueNotFound(node, kDictionaryType, "Cannot get keyed decoding container -- found null value instead.");
    }
    throwTypeMismatch(node, kDictionaryType, value);
}

UnkeyedDecodingContainer unkeyedContainer(JSONValue value, const CodingPathNode& node) {
    if (auto array = value.arrayValue()) return UnkeyedDecodingContainer(*array, node);
    if (!value.isPresent() || value.isNull()) {
        throwValueNotFound(node, kArrayType, "Cannot get unkeyed decoding container -- found null value instead.");
    }
    throwTypeMismatch(node, kArrayType, value);
}

} // namespace

} // namespace detail

// Decoder

KeyedDecodingContainer Decoder::container() const { return detail::keyedContainer(value_, node_); }

UnkeyedDecodingContainer Decoder::unkeyedContainer() const { return detail::unkeyedContainer(value_, node_); }

// Checks nothing yet; a null or a wrong kind shows up when the container is decoded.
SingleValueDecodingContainer Decoder::singleValueContainer() const noexcept {
    return SingleValueDecodingContainer(*this);
}

DecodingError Decoder::dataCorruptedError(std::string description) const {
    return DecodingError::dataCorrupted({node_.path(), std::move(description)});
}

// KeyedDecodingContainer

std::vector<std::string_view> KeyedDecodingContainer::allKeys() const {
    std::vector<std::string_view> keys;
    for (const JSONMember member : object_) {
        // The linear search keeps first-seen order: members a, b, a give a, b. Its cost grows with
        // the square of the number of keys.
        if (std::find(keys.begin(), keys.end(), member.key) == keys.end()) keys.push_back(member.key);
    }
    return keys;
}

bool KeyedDecodingContainer::decodeNil(std::string_view key) const {
    const auto member = object_.findMember(key);
    if (!member) detail::throwKeyNotFound(node_, key);
    return member->value.isNull();
}

KeyedDecodingContainer KeyedDecodingContainer::nestedContainer(std::string_view key) const {
    const auto member = object_.findMember(key);
    if (!member) detail::throwKeyNotFound(node_, key);
    // The child dies on return, but the new container copies its node, and that node's parent is
    // this container, not the child.
    const Decoder child = childDecoder(*member);
    return detail::keyedContainer(child.value(), child.node());
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(std::string_view key) const {
    return nestedUnkeyedContainer(key, object_.findMember(key));
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(std::string_view key,
                                                                        const std::optional<JSONMember>& member) const {
    // The key serves only this error; the path of a found member uses the member's own key.
    if (!member) detail::throwKeyNotFound(node_, key);
    const Decoder child = childDecoder(*member);
    return detail::unkeyedContainer(child.value(), child.node());
}

Decoder KeyedDecodingContainer::superDecoder(std::string_view key) const {
    if (const auto member = object_.findMember(key)) return childDecoder(*member);
    // No document key to point at: the path would outlive a caller's temporary, so the
    // absent value's path ends at this container.
    return Decoder(JSONValue{}, node_);
}

DecodingError KeyedDecodingContainer::dataCorruptedError(std::string_view key, std::string description) const {
    return DecodingError::dataCorrupted({detail::pathWith(node_, key), std::move(description)});
}

// UnkeyedDecodingContainer

Decoder UnkeyedDecodingContainer::currentDecoder(std::string_view atEndDescription) const {
    // Built before the end check so that the error names the position that was missing: after both
    // elements of a two-element array, index 2.
    detail::CodingPathNode node{&node_, {}, index_, true};
    if (isAtEnd()) detail::throwValueNotFound(node, "Any", std::string(atEndDescription));
    return Decoder(*next_, node);
}

bool UnkeyedDecodingContainer::decodeNil() {
    if (isAtEnd()) {
        detail::throwValueNotFound(detail::CodingPathNode{&node_, {}, index_, true}, "Any",
                                   "Unkeyed container is at end.");
    }
    if (!(*next_).isNull()) return false;
    advance();
    return true;
}

KeyedDecodingContainer UnkeyedDecodingContainer::nestedContainer() {
    const Decoder child = currentDecoder("Cannot get nested keyed container -- unkeyed container is at end.");
    KeyedDecodingContainer container = detail::keyedContainer(child.value(), child.node());
    // Reached only if the element opened; a throw above leaves the position for another try.
    advance();
    return container;
}

UnkeyedDecodingContainer UnkeyedDecodingContainer::nestedUnkeyedContainer() {
    const Decoder child = currentDecoder("Cannot get nested unkeyed container -- unkeyed container is at end.");
    UnkeyedDecodingContainer container = detail::unkeyedContainer(child.value(), child.node());
    advance();
    return container;
}

Decoder UnkeyedDecodingContainer::superDecoder() {
    const Decoder child = currentDecoder("Cannot get superDecoder() -- unkeyed container is at end.");
    // The child holds its own copy of the value and index, so stepping on does not shift its path.
    // A later failure in reading it does not step back.
    advance();
    return child;
}

} // namespace tavelo
