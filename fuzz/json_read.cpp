// Parses arbitrary bytes, walks every value of the view, runs the keyed decoding containers over
// it, and checks that what the encoder writes back reads as the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "platform/foundation/JSONValueEncoding.hpp"

namespace {

using namespace tavelo;

void check(bool condition) {
    // An explicit abort also works in builds where NDEBUG removes assert.
    if (!condition) std::abort();
}

// Compares by value and not by spelling. The arguments are not interchangeable for objects, where
// members of the copy are looked up in the original.
bool sameValues(const JSONValue& original, const JSONValue& copy) {
    // A number may change kind on the way through text, for example from 1.0 to 1, so when either
    // side is a double both are compared as doubles.
    if (original.kind() == JSONKind::double_ || copy.kind() == JSONKind::double_) {
        return original.doubleValue() == copy.doubleValue();
    }
    if (original.kind() != copy.kind()) return false;
    switch (original.kind()) {
    case JSONKind::null: return true;
    case JSONKind::boolean: return original.boolValue() == copy.boolValue();
    case JSONKind::int64:
    case JSONKind::uint64: return original.uint64Value() == copy.uint64Value() && original.int64Value() == copy.int64Value();
    // Doubles have returned before the switch, so this case only keeps it complete.
    case JSONKind::double_: return true;
    case JSONKind::string: return original.stringValue() == copy.stringValue();
    case JSONKind::array: {
        const JSONArray a = *original.arrayValue(), b = *copy.arrayValue();
        // The loop below advances j without testing for the end of b, so the sizes have to match
        // first.
        if (a.size() != b.size()) return false;
        auto j = b.begin();
        for (const JSONValue element : a) {
            if (!sameValues(element, *j++)) return false;
        }
        return true;
    }
    case JSONKind::object: {
        const JSONObject a = *original.objectValue(), b = *copy.objectValue();
        // Sizes are not compared, so a key repeated in one object does not fail by count alone.
        for (const JSONMember member : b) {
            if (!sameValues(a.find(member.key), member.value)) return false;
        }
        // The first loop cannot see a member the copy lost: {"a":1,"b":2} against {"a":1} passes
        // it and fails here on "b".
        for (const JSONMember member : a) {
            if (!b.contains(member.key)) return false;
        }
        return true;
    }
    }
    return false;
}

// Every read the decoders make, each allowed to fail only with a DecodingError.
void exercise(const Decoder& decoder) {
    const JSONValue value = decoder.value();
    if (value.isObject()) {
        const KeyedDecodingContainer container = decoder.container();
        for (const std::string_view key : container.allKeys()) {
            (void)container.tryDecode<double>(key);
            (void)container.tryDecode<std::int64_t>(key);
            (void)container.tryDecode<bool>(key);
            (void)container.tryDecode<std::string_view>(key);
            // Only a DecodingError is caught in these reads. Another exception type leaves the
            // function and ends the run as a finding.
            try {
                (void)container.decodeIfPresent<std::vector<double>>(key);
            } catch (const DecodingError& error) {
                check(error.what()[0] != '\0');
            }
            try {
                (void)container.decode<int>(key);
            } catch (const DecodingError&) {
            }
            // Descends into the member's value, so the recursion goes as deep as the document
            // nests.
            exercise(container.superDecoder(key));
        }
        try {
            (void)container.nestedContainer("ty");
        } catch (const DecodingError&) {
        }
    } else if (value.isArray()) {
        // Two cursors walk the same array: inspect tries a read that fails on elements that are
        // not objects, while decode hands each element to the recursion.
        UnkeyedDecodingContainer inspect = decoder.unkeyedContainer();
        UnkeyedDecodingContainer decode = decoder.unkeyedContainer();
        // The loop ends only if inspect moves on at each pass, either through nestedContainer()
        // or, when that throws, through superDecoder() in the handler.
        while (!inspect.isAtEnd()) {
            try {
                (void)inspect.nestedContainer().tryDecode<std::string_view>("ty");
            } catch (const DecodingError&) {
                (void)inspect.superDecoder();
            }
            exercise(decode.superDecoder());
        }
        // decode took one step per pass, so it is at the end only if inspect also took one step
        // per element, failed reads included.
        check(decode.isAtEnd());
    } else {
        const SingleValueDecodingContainer single = decoder.singleValueContainer();
        try {
            (void)single.decode<float>();
        } catch (const DecodingError&) {
        }
        (void)single.decodeNil();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<JSONDocument> document;
    try {
        document.emplace(JSONDocument::parse(text));
    } catch (const JSONParseError& error) {
        // An offset equal to size is allowed, because input that stops early can fail just past
        // its last byte.
        check(error.offset() <= size);
        return 0;
    }
    exercise(Decoder(document->root()));
    // What the encoder writes must always read back, as the same values.
    const std::string written = JSONEncoder::encode(document->root());
    // Refusing the fuzzer's bytes is a normal outcome, but refusing the encoder's own text is a
    // failure, so this parse aborts where the first one returned.
    std::optional<JSONDocument> reread;
    try {
        reread.emplace(JSONDocument::parse(written));
    } catch (const JSONParseError&) {
        std::abort();
    }
    check(sameValues(document->root(), reread->root()));
    return 0;
}
