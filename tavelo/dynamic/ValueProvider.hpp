#pragma once

#include "tavelo/core/Interpolatable.hpp"
#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"

#include <typeinfo>
#include <variant>

namespace tavelo {

template <typename Value>
using ValueProviderStorage =
    std::variant<SingleValueStorage<Value>, KeyframesStorage<Value>, ClosureStorage<Value>>;

// The value of a typed storage at `frame`. Keyframes are evaluated by an interpolator made for
// this one call.
template <AnyInterpolatable Value>
Value valueAt(const ValueProviderStorage<Value>& storage, CGFloat frame) {
    if (const auto* single = std::get_if<SingleValueStorage<Value>>(&storage)) return single->value;
    if (const auto* keyframes = std::get_if<KeyframesStorage<Value>>(&storage)) {
        return KeyframeInterpolator<Value>(keyframes->keyframes).value(frame);
    }
    return std::get<ClosureStorage<Value>>(storage).closure(frame);
}

// A provider that knows the type of its values; its untyped storage is derived from the typed
// one.
template <typename V>
    requires AnyInterpolatable<V> && AnyValueAlternative<V>
class ValueProvider : public AnyValueProvider {
public:
    using Value = V;

    // The values. Reading them changes nothing.
    virtual ValueProviderStorage<Value> storage() const = 0;

    std::type_index valueType() const final { return typeid(Value); }

    // What `value` gives, unboxed, for callers that know the type (the main-thread engine
    // evaluates every animated property through this each frame).
    virtual Value typedValue(CGFloat frame) {
        ValueProviderStorage<Value> typed = storage();
        if (auto* single = std::get_if<SingleValueStorage<Value>>(&typed)) {
            acknowledgeUpdate();
            return std::move(single->value);
        }
        return valueAt(typed, frame);
    }

    AnyValueProviderStorage typeErasedStorage() const final {
        ValueProviderStorage<Value> typed = storage();
        if (auto* single = std::get_if<SingleValueStorage<Value>>(&typed)) {
            return SingleValueStorage<AnyValue>{std::move(single->value)};
        }
        if (auto* keyframes = std::get_if<KeyframesStorage<Value>>(&typed)) {
            std::vector<Keyframe<AnyValue>> untyped;
            untyped.reserve(keyframes->keyframes.size());
            for (const Keyframe<Value>& keyframe : keyframes->keyframes) {
                untyped.push_back(keyframe.withValue(AnyValue(keyframe.value)));
            }
            return AnyKeyframesStorage{std::move(untyped), [typed = std::move(typed)](CGFloat frame) {
                                           return AnyValue(valueAt(typed, frame));
                                       }};
        }
        return ClosureStorage<AnyValue>{[closure = std::get<ClosureStorage<Value>>(std::move(typed)).closure](
                                            CGFloat frame) { return AnyValue(closure(frame)); }};
    }
};

} // namespace tavelo
