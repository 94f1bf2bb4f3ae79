/*
 * Builds a tree of encoded values in memory, then writes it out as compact JSON text. Encoders and
 * containers are light handles that point at one node of the tree, so handles on the same node
 * share its state. A node starts unset and takes its kind from the first thing written to it;
 * asking it later for another kind throws. Text is made only once the whole value is encoded, by a
 * recursive walk from the root that the document owns, so the document must outlive its handles.
 */
#include "platform/foundation/Encoder.hpp"

#include "platform/foundation/StringHelpers.hpp"

#include <charconv>
#include <cmath>
#include <variant>

namespace tavelo {

namespace detail {

// Declared ahead because the two types refer to each other: a node holds pointers to members, and
// a member holds a node by value.
struct EncodedMember;

struct EncodedNode {
    // Nothing written yet. As the first alternative of the variant it is what a new node holds by
    // default.
    struct Unset {};
    struct Null {};
    using Elements = std::vector<std::unique_ptr<EncodedNode>>;
    using Members = std::vector<std::unique_ptr<EncodedMember>>;
    // Members and elements sit behind pointers so that encoders may keep pointing at them while
    // their containers grow.
    std::variant<Unset, Null, bool, std::int64_t, std::uint64_t, double, std::string, Elements, Members> value;
};

struct EncodedMember {
    std::string key;
    EncodedNode node;
};

} // namespace detail

using detail::EncodedMember;
using detail::EncodedNode;

namespace {

// A misuse by the calling code, hence a logic_error and not the EncodingError that reports values
// JSON cannot hold.
[[noreturn]] void throwAlreadyEncoded() {
    throw std::logic_error("Encoder: a value was already encoded at this path");
}

// Turns an unset node into an empty T, or hands back the T already there with its contents kept.
// That second case lets two calls for a container add to one object or array.
template <typename T>
T& become(EncodedNode& node) {
    if (std::holds_alternative<EncodedNode::Unset>(node.value)) node.value = T{};
    if (T* existing = std::get_if<T>(&node.value)) return *existing;
    throwAlreadyEncoded();
}

// Unlike a container, a scalar can be written only once per slot, even with the same kind. The
// argument's exact type picks the variant's alternative, so an int64 stays an integer and a bool
// stays a bool.
void setScalar(EncodedNode& node, auto value) {
    if (!std::holds_alternative<EncodedNode::Unset>(node.value)) throwAlreadyEncoded();
    node.value = std::move(value);
}

// JSON text is UTF-8: a byte that starts no well-formed sequence is written as U+FFFD, as the
// platform's strings read such bytes.
void writeString(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t length = utf8SequenceLength(s, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
            } else {
                out.append(s.substr(i, length));
                // The loop's own ++i steps over the last byte: a three-byte sequence at 0 moves i
                // to 2 here, then to 3.
                i += length - 1;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

template <typename T>
void writeNumber(std::string& out, T value) {
    // The longest results fit: 20 characters for a 64-bit integer and 24 for a double such as
    // -1.7976931348623157e+308, so to_chars cannot run out of room. A whole double gets no
    // fraction: 5.0 is written as 5.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Calls itself for elements and members, so the stack used grows with the nesting of the value.
void write(std::string& out, const EncodedNode& node) {
    struct Visitor {
        std::string& out;
        void operator()(EncodedNode::Unset) const { out += "{}"; } // a nested encoder that wrote nothing
        void operator()(EncodedNode::Null) const { out += "null"; }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(std::int64_t i) const { writeNumber(out, i); }
        void operator()(std::uint64_t u) const { writeNumber(out, u); }
        void operator()(double d) const {
            // "-0" would read back as the integer 0 and lose its sign.
            if (d == 0 && std::signbit(d)) out += "-0.0";
            else writeNumber(out, d);
        }
        void operator()(const std::string& s) const { writeString(out, s); }
        void operator()(const EncodedNode::Elements& elements) const {
            out += '[';
            for (std::size_t i = 0; i < elements.size(); ++i) {
                if (i) out += ',';
                write(out, *elements[i]);
            }
            out += ']';
        }
        void operator()(const EncodedNode::Members& members) const {
            out += '{';
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (i) out += ',';
                writeString(out, members[i]->key);
                out += ':';
                write(out, members[i]->node);
            }
            out += '}';
        }
    };
    std::visit(Visitor{out}, node.value);
}

} // namespace

// The base class is initialised first, so the message is built from both arguments before they are
// moved into the fields.
EncodingError::EncodingError(std::string description, CodingPath codingPath)
    : std::runtime_error("invalidValue at \"" + describe(codingPath) + "\": " + description),
      description_(std::move(description)),
      codingPath_(std::move(codingPath)) {}

// Encoder

KeyedEncodingContainer Encoder::container() {
    // Makes the node an object before the container exists; the container's methods rely on
    // finding Members there.
    become<EncodedNode::Members>(*node_);
    return KeyedEncodingContainer(*node_, path_);
}

UnkeyedEncodingContainer Encoder::unkeyedContainer() {
    become<EncodedNode::Elements>(*node_);
    return UnkeyedEncodingContainer(*node_, path_);
}

void Encoder::encodeNil() { setScalar(*node_, EncodedNode::Null{}); }
void Encoder::encodeBool(bool value) { setScalar(*node_, value); }
void Encoder::encodeInt64(std::int64_t value) { setScalar(*node_, value); }
void Encoder::encodeUInt64(std::uint64_t value) { setScalar(*node_, value); }
void Encoder::encodeString(std::string_view value) { setScalar(*node_, std::string(value)); }

void Encoder::encodeDouble(double value) {
    // Checked before the slot is touched. NaN is tested first because it compares false with
    // everything and would otherwise be named as negative infinity.
    if (!std::isfinite(value)) {
        std::string text = std::isnan(value) ? "Double.nan" : value > 0 ? "Double.infinity" : "-Double.infinity";
        throw EncodingError("Unable to encode " + text + " directly in JSON.", path_.path());
    }
    setScalar(*node_, value);
}

// KeyedEncodingContainer

Encoder KeyedEncodingContainer::superEncoder(std::string_view key) {
    // Keys are found by a linear search, so the cost of adding a member grows with the number
    // already there.
    auto& members = std::get<EncodedNode::Members>(node_->value);
    for (auto& member : members) {
        if (member->key == key) {
            // Drops the old value but keeps the member's position. Asking for a nested container
            // under the same key twice therefore starts afresh, and handles into the old value
            // must no longer be used.
            member->node.value = EncodedNode::Unset{};
            return Encoder(member->node, detail::CodingPathNode{&path_, member->key, 0, false});
        }
    }
    members.push_back(std::make_unique<EncodedMember>(EncodedMember{std::string(key), {}}));
    // The path refers to the member's own copy of the key, which stays put while the vector grows;
    // the caller's key may be gone by then.
    EncodedMember& member = *members.back();
    return Encoder(member.node, detail::CodingPathNode{&path_, member.key, 0, false});
}

void KeyedEncodingContainer::encodeNil(std::string_view key) { superEncoder(key).encodeNil(); }

// The temporary encoder may die here: the result copies its path step, whose parent is this
// container's path_. This container must stay alive and in place while the nested one is used.
KeyedEncodingContainer KeyedEncodingContainer::nestedContainer(std::string_view key) {
    return superEncoder(key).container();
}

UnkeyedEncodingContainer KeyedEncodingContainer::nestedUnkeyedContainer(std::string_view key) {
    return superEncoder(key).unkeyedContainer();
}

// UnkeyedEncodingContainer

Encoder UnkeyedEncodingContainer::superEncoder() {
    // The element is added before anything is written to it, so its index is the new size less
    // one: 0 for the first.
    auto& elements = std::get<EncodedNode::Elements>(node_->value);
    elements.push_back(std::make_unique<EncodedNode>());
    return Encoder(*elements.back(), detail::CodingPathNode{&path_, {}, elements.size() - 1, true});
}

void UnkeyedEncodingContainer::encodeNil() { superEncoder().encodeNil(); }

KeyedEncodingContainer UnkeyedEncodingContainer::nestedContainer() { return superEncoder().container(); }

UnkeyedEncodingContainer UnkeyedEncodingContainer::nestedUnkeyedContainer() {
    return superEncoder().unkeyedContainer();
}

std::size_t UnkeyedEncodingContainer::count() const noexcept {
    return std::get<EncodedNode::Elements>(node_->value).size();
}

// JSONEncoder

JSONEncoder::Document::Document() : root_(std::make_unique<EncodedNode>()) {}
// Defined here, where EncodedNode is complete, as the unique_ptr needs in order to delete the
// tree.
JSONEncoder::Document::~Document() = default;

Encoder JSONEncoder::Document::encoder() noexcept { return Encoder(*root_, detail::CodingPathNode{}); }

std::string JSONEncoder::Document::text() const {
    // Only the root is refused when unset; a nested unset node is written as an empty object.
    if (std::holds_alternative<EncodedNode::Unset>(root_->value)) {
        throw EncodingError("Top-level value did not encode any values.", {});
    }
    std::string out;
    write(out, *root_);
    return out;
}

} // namespace tavelo
