/*
 * Builds decoding errors and the text they carry. The linked path nodes are walked into a coding
 * path that owns no links to them, and each factory passes its kind, subject and context to the
 * constructor, which renders the what() text once, up front.
 */
#include "platform/foundation/DecodingError.hpp"

#include <algorithm>

namespace tavelo {

// Keys items, 2, name give "items[2].name"; an empty path gives an empty text.
std::string describe(const CodingPath& path) {
    std::string text;
    for (const CodingKey& key : path) {
        if (key.intValue) {
            text += '[' + std::to_string(*key.intValue) + ']';
        } else {
            if (!text.empty()) text += '.';
            text += key.stringValue;
        }
    }
    return text;
}

// Follows parent pointers from the innermost node outwards, so every enclosing container must
// still be alive here.
CodingPath detail::CodingPathNode::path() const {
    CodingPath result;
    for (const CodingPathNode* node = this; node; node = node->parent) {
        if (!node->parent) break; // the root node stands for the top level
        result.push_back(node->isIndex ? CodingKey::index(node->index) : CodingKey::key(node->key));
    }
    // Keys were gathered innermost first; readers expect them from the top level down.
    std::reverse(result.begin(), result.end());
    return result;
}

namespace {

const char* kindName(DecodingError::Kind kind) {
    switch (kind) {
    case DecodingError::Kind::typeMismatch: return "typeMismatch";
    case DecodingError::Kind::valueNotFound: return "valueNotFound";
    case DecodingError::Kind::keyNotFound: return "keyNotFound";
    case DecodingError::Kind::dataCorrupted: return "dataCorrupted";
    }
    return "error";
}

std::string message(DecodingError::Kind kind, const DecodingError::Context& context) {
    std::string text = kindName(kind);
    text += " at \"" + describe(context.codingPath) + "\": " + context.debugDescription;
    return text;
}

} // namespace

// The base is initialised first, so the message reads context before the last initialiser moves it
// away.
DecodingError::DecodingError(Kind kind, std::string subject, Context context)
    : std::runtime_error(message(kind, context)),
      kind_(kind),
      subject_(std::move(subject)),
      context_(std::move(context)) {}

DecodingError DecodingError::typeMismatch(std::string expectedType, Context context) {
    return DecodingError(Kind::typeMismatch, std::move(expectedType), std::move(context));
}

DecodingError DecodingError::valueNotFound(std::string expectedType, Context context) {
    return DecodingError(Kind::valueNotFound, std::move(expectedType), std::move(context));
}

DecodingError DecodingError::keyNotFound(std::string key, Context context) {
    return DecodingError(Kind::keyNotFound, std::move(key), std::move(context));
}

// No type or key is at fault, so the subject stays empty.
DecodingError DecodingError::dataCorrupted(Context context) {
    return DecodingError(Kind::dataCorrupted, {}, std::move(context));
}

} // namespace tavelo
