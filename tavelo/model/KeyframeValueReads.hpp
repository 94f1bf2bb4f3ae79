#pragma once

#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/model/KeyframeReads.hpp"

#include <memory>
#include <utility>

namespace tavelo {

// The dictionary decoder's lenient keyframe reads of a value already looked up, for decoders
// that find all their keys in one walk (JSONObject::findAll).

// Null unless the value is an object that decodes; a decoding error is dropped.
template <typename T>
KeyframeGroupPtr<T> lenientKeyframes(JSONValue value) {
    const auto object = value.objectValue();
    if (!object) return nullptr;
    try {
        return keptKeyframes(KeyframeGroup<T>(*object));
    } catch (const InitializableError&) {
        return nullptr;
    }
}

// The default unless the value is an object that decodes; a decoding error is dropped.
template <typename T>
KeyframeGroupPtr<T> lenientKeyframes(JSONValue value, T fallback) {
    if (auto group = lenientKeyframes<T>(value)) return group;
    return constantKeyframes(std::move(fallback));
}

} // namespace tavelo
