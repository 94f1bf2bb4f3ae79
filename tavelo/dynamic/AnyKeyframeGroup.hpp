#pragma once

#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/dynamic/AnyValue.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"
#include "tavelo/dynamic/KeyframeInterpolatorProvider.hpp"

#include <memory>
#include <utility>

namespace tavelo {

// A keyframe group seen by code that does not know its value type (keypath listings, value
// providers over a document's own keyframes).
class AnyKeyframeGroup {
public:
    virtual ~AnyKeyframeGroup() = default;

    // The same keyframes (times, hold flags, tangents) and expression, each value boxed.
    virtual KeyframeGroup<AnyValue> untyped() const = 0;
    // A new interpolator over the group's keyframes, as a value provider.
    virtual std::shared_ptr<AnyValueProvider> interpolator() const = 0;
};

// The type-erased view of one shared group; the group itself is kept, not copied.
template <AnyValueAlternative T>
class TypedAnyKeyframeGroup final : public AnyKeyframeGroup {
public:
    explicit TypedAnyKeyframeGroup(std::shared_ptr<const KeyframeGroup<T>> group) : group_(std::move(group)) {}

    const KeyframeGroup<T>& group() const noexcept { return *group_; }

    KeyframeGroup<AnyValue> untyped() const override {
        return group_->map([](const T& value) { return AnyValue(value); });
    }

    std::shared_ptr<AnyValueProvider> interpolator() const override { return tavelo::interpolator(*group_); }

private:
    std::shared_ptr<const KeyframeGroup<T>> group_;
};

template <AnyValueAlternative T>
std::shared_ptr<const AnyKeyframeGroup> makeAnyKeyframeGroup(std::shared_ptr<const KeyframeGroup<T>> group) {
    return std::make_shared<TypedAnyKeyframeGroup<T>>(std::move(group));
}

} // namespace tavelo
