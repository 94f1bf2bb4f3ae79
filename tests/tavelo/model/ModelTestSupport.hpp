#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/Encoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/model/KeyframeReads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavelo::testing {

// JSON written with single quotes, so that the documents of the tables stay readable.
inline std::string json(std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), '\'', '"');
    return result;
}

enum class Via { keyed, dictionary };

inline std::ostream& operator<<(std::ostream& out, Via via) {
    return out << (via == Via::keyed ? "keyed" : "dictionary");
}

inline const auto bothDecoders = ::testing::Values(Via::keyed, Via::dictionary);

// Decodes a document (single-quoted JSON) as T by one of the two decoders.
template <typename T>
std::shared_ptr<const T> decode(Via via, std::string_view text) {
    const JSONDocument document = JSONDocument::parse(json(text));
    if (via == Via::keyed) return std::make_shared<const T>(Decoder(document.root()));
    const auto object = document.root().objectValue();
    if (!object) throw std::invalid_argument("the dictionary decoder reads objects");
    return std::make_shared<const T>(*object);
}

// What a decoder threw, in one comparable form: the file and line of the dictionary decoder, the
// kind of the keyed decoder's error.
struct Failure {
    std::string file;
    unsigned line = 0;
    std::optional<DecodingError::Kind> kind;

    static Failure dictionary(std::string_view file, unsigned line) { return {std::string(file), line, {}}; }
    static Failure keyed(DecodingError::Kind kind) { return {"", 0, kind}; }
    bool operator==(const Failure&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Failure& failure) {
    if (failure.kind) return out << "DecodingError kind " << static_cast<int>(*failure.kind);
    return out << "InitializableError " << failure.file << ":" << failure.line;
}

// The failure of `decoding`, or none when it succeeds.
inline std::optional<Failure> failureOf(const std::function<void()>& decoding) {
    try {
        decoding();
    } catch (const InitializableError& error) {
        return Failure::dictionary(error.file(), error.line());
    } catch (const DecodingError& error) {
        return Failure::keyed(error.kind());
    }
    return std::nullopt;
}

template <typename T>
std::optional<Failure> failureOf(Via via, std::string_view text) {
    return failureOf([&] { decode<T>(via, text); });
}

// The value of a one-keyframe group (a constant property).
template <typename T>
T constantValue(const KeyframeGroupPtr<T>& group) {
    EXPECT_NE(group, nullptr);
    if (!group) return T{};
    EXPECT_EQ(group->keyframes().size(), 1u);
    if (group->keyframes().empty()) return T{};
    return group->keyframes().front().value;
}

// One document decoded by both decoders: each either fails as given or passes its check.
template <typename T>
using Check = std::function<void(const T&)>;

template <typename T>
using Outcome = std::variant<Failure, Check<T>>;

template <typename T>
struct Case {
    std::string name;
    std::string json;
    Outcome<T> keyed;
    Outcome<T> dictionary;
};

// The same outcome in both decoders.
template <typename T>
Case<T> same(std::string name, std::string json, Outcome<T> outcome) {
    return Case<T>{std::move(name), std::move(json), outcome, outcome};
}

template <typename T>
void run(const std::vector<Case<T>>& cases) {
    for (const Case<T>& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Via via : {Via::keyed, Via::dictionary}) {
            SCOPED_TRACE(::testing::PrintToString(via));
            const Outcome<T>& expected = via == Via::keyed ? c.keyed : c.dictionary;
            if (const auto* failure = std::get_if<Failure>(&expected)) {
                EXPECT_EQ(failureOf<T>(via, c.json), *failure);
                continue;
            }
            std::shared_ptr<const T> model;
            const auto failure = failureOf([&] { model = decode<T>(via, c.json); });
            ASSERT_EQ(failure, std::nullopt);
            std::get<Check<T>>(expected)(*model);
        }
    }
}

template <typename T>
std::string encoded(const T& model) {
    return JSONEncoder::encode(model);
}

} // namespace tavelo::testing
