#pragma once

#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/JSONValue.hpp"
#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/decoding/InitializableError.hpp"
#include "tavelo/core/ConstantKeyframeCache.hpp"

#include <memory>
#include <string_view>
#include <utility>

namespace tavelo {

// How the models hold a keyframed property: one decoded group, shared with the engines. An
// optional property that is absent is a null pointer.
template <typename T>
using KeyframeGroupPtr = std::shared_ptr<const KeyframeGroup<T>>;

// A decoded group as the model keeps it: a constant may be shared with the equal ones of the
// document being decoded.
template <typename T>
KeyframeGroupPtr<T> keptKeyframes(KeyframeGroup<T>&& group) {
    return ConstantKeyframeCache::shared(std::move(group));
}

// The default of an absent property: one hold keyframe at time 0, shared by all the documents
// the thread decodes.
template <typename T>
KeyframeGroupPtr<T> constantKeyframes(T value) {
    return ConstantKeyframeCache::sharedDefault(std::move(value));
}

// Keyed decoder.

// Required: a missing key or an invalid group throws.
template <typename T>
KeyframeGroupPtr<T> decodeKeyframes(const KeyedDecodingContainer& container, std::string_view key) {
    return keptKeyframes(container.decode<KeyframeGroup<T>>(key));
}

// Null when absent or null; an invalid group throws.
template <typename T>
KeyframeGroupPtr<T> decodeKeyframesIfPresent(const KeyedDecodingContainer& container, std::string_view key) {
    auto group = container.decodeIfPresent<KeyframeGroup<T>>(key);
    if (!group) return nullptr;
    return keptKeyframes(std::move(*group));
}

// The default when absent or null; an invalid group throws.
template <typename T>
KeyframeGroupPtr<T> decodeKeyframes(const KeyedDecodingContainer& container, std::string_view key, T fallback) {
    if (auto group = decodeKeyframesIfPresent<T>(container, key)) return group;
    return constantKeyframes(std::move(fallback));
}

// Null on any failure, the error dropped. Only an object with a "k" can be a group, so the
// common absent case costs no exception.
template <typename T>
KeyframeGroupPtr<T> tryDecodeKeyframes(const KeyedDecodingContainer& container, std::string_view key) {
    const JSONValue value = container.object().find(key);
    if (!value.isObject() || !value["k"].isPresent() || value["k"].isNull()) return nullptr;
    auto group = container.tryDecode<KeyframeGroup<T>>(key);
    if (!group) return nullptr;
    return keptKeyframes(std::move(*group));
}

// Dictionary decoder.

// Required: a value that is not an object fails at `site`; the group's own errors pass on.
template <typename T>
KeyframeGroupPtr<T> requiredKeyframes(JSONValue value, InitializableSite site) {
    const auto object = value.objectValue();
    if (!object) site.fail();
    return keptKeyframes(KeyframeGroup<T>(*object));
}

template <typename T>
KeyframeGroupPtr<T> requiredKeyframes(JSONObject dictionary, std::string_view key, InitializableSite site) {
    return requiredKeyframes<T>(dictionary.find(key), site);
}

// Null unless the value is an object; an object that does not decode throws.
template <typename T>
KeyframeGroupPtr<T> keyframesIfObject(JSONValue value) {
    if (const auto object = value.objectValue()) return keptKeyframes(KeyframeGroup<T>(*object));
    return nullptr;
}

template <typename T>
KeyframeGroupPtr<T> keyframesIfObject(JSONObject dictionary, std::string_view key) {
    return keyframesIfObject<T>(dictionary.find(key));
}

// The default unless the value is an object; an object that does not decode throws.
template <typename T>
KeyframeGroupPtr<T> keyframesIfObject(JSONObject dictionary, std::string_view key, T fallback) {
    if (auto group = keyframesIfObject<T>(dictionary, key)) return group;
    return constantKeyframes(std::move(fallback));
}

// Null unless the value is an object that decodes; a decoding error is dropped. Errors arise
// only from broken documents, so well-formed ones throw nothing here. The forms taking a value
// serve decoders that find all their keys in one walk (JSONObject::findAll).
template <typename T>
KeyframeGroupPtr<T> lenientKeyframes(JSONValue value) {
    try {
        return keyframesIfObject<T>(value);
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

template <typename T>
KeyframeGroupPtr<T> lenientKeyframes(JSONObject dictionary, std::string_view key) {
    return lenientKeyframes<T>(dictionary.find(key));
}

template <typename T>
KeyframeGroupPtr<T> lenientKeyframes(JSONObject dictionary, std::string_view key, T fallback) {
    return lenientKeyframes<T>(dictionary.find(key), std::move(fallback));
}

} // namespace tavelo
