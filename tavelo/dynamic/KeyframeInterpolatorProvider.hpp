#pragma once

#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/dynamic/ValueProvider.hpp"

#include <memory>
#include <span>
#include <vector>

namespace tavelo {

// A keyframe interpolator as a value provider: its storage is always a closure over the
// interpolator, which refers to the provider and is valid while the provider lives.
template <typename T>
class KeyframeInterpolatorProvider final : public ValueProvider<T> {
public:
    explicit KeyframeInterpolatorProvider(std::vector<Keyframe<T>> keyframes) : interpolator_(std::move(keyframes)) {}
    explicit KeyframeInterpolatorProvider(std::span<const Keyframe<T>> keyframes) : interpolator_(keyframes) {}

    const KeyframeInterpolator<T>& interpolator() const noexcept { return interpolator_; }

    ValueProviderStorage<T> storage() const override {
        return ClosureStorage<T>{[this](CGFloat frame) { return interpolator_.value(frame); }};
    }

    bool hasUpdate(CGFloat frame) const override { return interpolator_.hasUpdate(frame); }

    T typedValue(CGFloat frame) override { return interpolator_.value(frame); }

private:
    // Evaluation moves the interpolator's cached span.
    mutable KeyframeInterpolator<T> interpolator_;
};

// Several keyframe lists evaluated together as one provider of lists.
template <typename T>
class GroupInterpolatorProvider final : public ValueProvider<std::vector<T>> {
public:
    explicit GroupInterpolatorProvider(const std::vector<std::vector<Keyframe<T>>>& keyframeGroups)
        : interpolator_(keyframeGroups) {}

    const GroupInterpolator<T>& interpolator() const noexcept { return interpolator_; }

    ValueProviderStorage<std::vector<T>> storage() const override {
        return ClosureStorage<std::vector<T>>{[this](CGFloat frame) { return interpolator_.value(frame); }};
    }

    bool hasUpdate(CGFloat frame) const override { return interpolator_.hasUpdate(frame); }

    std::vector<T> typedValue(CGFloat frame) override { return interpolator_.value(frame); }

private:
    mutable GroupInterpolator<T> interpolator_;
};

// A new interpolator over the group's keyframes, for code that does not know their type.
template <typename T>
std::shared_ptr<AnyValueProvider> interpolator(const KeyframeGroup<T>& group) {
    return std::make_shared<KeyframeInterpolatorProvider<T>>(group.keyframes());
}

} // namespace tavelo
