#pragma once

#include "tavelo/core/FunctionRef.hpp"
#include "tavelo/core/Interpolatable.hpp"
#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/coreanimation/animations/CompatibilityTracker.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace tavelo {

// At most this many keyframes come out of combining groups: the sampled way makes ten per frame,
// so a longer span is sampled more coarsely, after a compatibility issue. Every keyframe becomes a
// value, a key time and a timing function of the built animation; this is the bound of a resampled
// property too (kMaxResampledKeyframes).
inline constexpr std::size_t kMaxCombinedKeyframes = 36'000;

namespace CompatibilityMessage {
std::string tooManyCombinedKeyframes(double sampleCount);
} // namespace CompatibilityMessage

// Merging keyframe groups into one group of combined values, so that a layer property that
// depends on several document properties gets one animation.
namespace Keyframes {

// Where a keyframe lies and how it eases, whatever its value.
struct KeyframeTiming {
    CGFloat time = 0;
    bool isHold = false;
    std::optional<TaveloVector2D> inTangent;
    std::optional<TaveloVector2D> outTangent;
    std::optional<TaveloVector3D> spatialInTangent;
    std::optional<TaveloVector3D> spatialOutTangent;
};

template <typename T>
std::vector<KeyframeTiming> timing(const KeyframeGroup<T>& group) {
    std::vector<KeyframeTiming> timings;
    timings.reserve(group.keyframes().size());
    for (const Keyframe<T>& k : group.keyframes()) {
        timings.push_back({k.time, k.isHold, k.inTangent(), k.outTangent(), k.spatialInTangent(), k.spatialOutTangent()});
    }
    return timings;
}

// The sample times of the sampled way (every 0.1 frame from the earliest keyframe up to, not
// including, the latest; more coarsely beyond kMaxCombinedKeyframes, after reporting it), or the
// one keyframe of the aligned way per reference keyframe. Empty when a group has no keyframe.
struct CombinationPlan {
    // The reference timing of the aligned way; none for the sampled way.
    std::optional<std::vector<KeyframeTiming>> aligned;
    CGFloat start = 0;
    CGFloat step = 0.1;
    std::size_t samples = 0;
};

CombinationPlan plan(const std::vector<std::vector<KeyframeTiming>>& timings, bool alwaysSample,
                     FunctionRef<void(const std::string&)> reportIssue);

template <typename R>
std::vector<Keyframe<R>> combine(const CombinationPlan& plan, FunctionRef<R(std::size_t index)> atKeyframe,
                                 FunctionRef<R(CGFloat frame)> atFrame) {
    std::vector<Keyframe<R>> keyframes;
    if (plan.aligned) {
        keyframes.reserve(plan.aligned->size());
        for (std::size_t i = 0; i < plan.aligned->size(); ++i) {
            const KeyframeTiming& t = (*plan.aligned)[i];
            keyframes.emplace_back(atKeyframe(i), t.time, t.isHold, t.inTangent, t.outTangent, t.spatialInTangent,
                                   t.spatialOutTangent);
        }
    } else {
        keyframes.reserve(plan.samples);
        for (std::size_t k = 0; k < plan.samples; ++k) {
            const CGFloat frame = std::fma(static_cast<CGFloat>(k), plan.step, plan.start);
            keyframes.emplace_back(atFrame(frame), frame, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        }
    }
    return keyframes;
}

// The groups combined value by value, in the groups' order: aligned when every animated group
// (two keyframes or more) has the timing of the first (times, holds and easing tangents) and
// `alwaysSample` is false, keeping that timing; otherwise sampled, each sample a hold keyframe.
// A constant group gives its value everywhere. The result has no expression. The combiner's
// errors pass through.
template <CompatibilityTrackerProviding P, typename Combiner, AnyInterpolatable... Ts>
auto combined(const P& context, bool alwaysSample, Combiner&& combiner, const KeyframeGroup<Ts>&... groups) {
    using R = std::remove_cvref_t<std::invoke_result_t<Combiner&, const Ts&...>>;
    const auto report = [&](const std::string& message) { reportCompatibilityIssue(context, message); };
    const CombinationPlan combination = plan({timing(groups)...}, alwaysSample, report);
    const auto atKeyframe = [&](std::size_t i) -> R {
        const auto value = [i](const auto& group) -> const auto& {
            const auto& keyframes = group.keyframes();
            return keyframes.size() == 1 ? keyframes.front().value : keyframes[i].value;
        };
        return combiner(value(groups)...);
    };
    std::tuple<KeyframeInterpolator<Ts>...> interpolators{KeyframeInterpolator<Ts>(groups.keyframes())...};
    const auto atFrame = [&](CGFloat frame) -> R {
        return std::apply([&](auto&... interpolator) { return combiner(interpolator.value(frame)...); }, interpolators);
    };
    return KeyframeGroup<R>(combine<R>(combination, atKeyframe, atFrame));
}

// Groups of one value type combined into the list of their values, in group order.
template <CompatibilityTrackerProviding P, AnyInterpolatable T>
KeyframeGroup<std::vector<T>>
combined(const P& context, const std::vector<std::shared_ptr<const KeyframeGroup<T>>>& groups, bool alwaysSample) {
    const auto report = [&](const std::string& message) { reportCompatibilityIssue(context, message); };
    std::vector<std::vector<KeyframeTiming>> timings;
    timings.reserve(groups.size());
    for (const auto& group : groups) timings.push_back(timing(*group));
    const CombinationPlan combination = plan(timings, alwaysSample, report);
    const auto atKeyframe = [&](std::size_t i) {
        std::vector<T> values;
        values.reserve(groups.size());
        for (const auto& group : groups) {
            const auto& keyframes = group->keyframes();
            values.push_back(keyframes.size() == 1 ? keyframes.front().value : keyframes[i].value);
        }
        return values;
    };
    std::vector<KeyframeInterpolator<T>> interpolators;
    interpolators.reserve(groups.size());
    for (const auto& group : groups) interpolators.emplace_back(group->keyframes());
    const auto atFrame = [&](CGFloat frame) {
        std::vector<T> values;
        values.reserve(interpolators.size());
        for (auto& interpolator : interpolators) values.push_back(interpolator.value(frame));
        return values;
    };
    return KeyframeGroup<std::vector<T>>(combine<std::vector<T>>(combination, atKeyframe, atFrame));
}

} // namespace Keyframes
} // namespace tavelo
