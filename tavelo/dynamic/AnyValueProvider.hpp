#pragma once

#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/core/Keyframe.hpp"
#include "tavelo/dynamic/AnyValue.hpp"

#include <functional>
#include <typeindex>
#include <variant>
#include <vector>

namespace tavelo {

// The three ways a provider gives its values.
template <typename Value>
struct SingleValueStorage {
    Value value;
};

template <typename Value>
struct KeyframesStorage {
    std::vector<Keyframe<Value>> keyframes;
};

template <typename Value>
struct ClosureStorage {
    std::function<Value(CGFloat frame)> closure;
};

// Untyped keyframes carry the evaluation of the typed ones with them.
struct AnyKeyframesStorage {
    std::vector<Keyframe<AnyValue>> keyframes;
    std::function<AnyValue(CGFloat frame)> interpolate;
};

using AnyValueProviderStorage =
    std::variant<SingleValueStorage<AnyValue>, AnyKeyframesStorage, ClosureStorage<AnyValue>>;

// Replaces the value of one animatable property at run time. The engines read providers through
// this interface only, on the main thread; providers take no locks. Held by shared pointer.
class AnyValueProvider {
public:
    virtual ~AnyValueProvider() = default;

    // The type of the values vended.
    virtual std::type_index valueType() const = 0;

    // The values, untyped. Reading them changes nothing: only `acknowledgeUpdate` (and `value`,
    // which calls it) marks a value as seen, so no look at the storage hides an update.
    virtual AnyValueProviderStorage typeErasedStorage() const = 0;

    // Whether the value may differ from what was last taken.
    virtual bool hasUpdate(CGFloat frame) const = 0;

    // The caller has taken the current value: a provider of one fixed value reports no update
    // until that value is changed. Providers that have no such flag ignore it.
    virtual void acknowledgeUpdate() {}

    // The value at `frame` (the single value, the keyframes interpolated, or the closure's
    // result), which the caller thereby takes: a single value is acknowledged.
    AnyValue value(CGFloat frame);
};

} // namespace tavelo
