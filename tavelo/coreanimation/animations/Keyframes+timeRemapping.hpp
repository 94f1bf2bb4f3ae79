#pragma once

#include "tavelo/core/Interpolatable.hpp"
#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavelo {

// At most this many keyframes come out of resampling one property: 20 minutes at 30 frames per
// second, longer than animations run, while a range of millions of frames cannot make millions of
// keyframes per property. A longer range is sampled more coarsely, after a compatibility issue.
inline constexpr std::size_t kMaxResampledKeyframes = 36'000;

namespace CompatibilityMessage {
std::string tooManyResampledFrames(double frameCount);
} // namespace CompatibilityMessage

// A group under complex time remapping as plain keyframes on the root timeline: one per frame of
// the document's range (start included, end not), each the group's value at the frame that the
// remapping selects, none holding, without tangents.
template <AnyInterpolatable T>
std::vector<Keyframe<T>> resampledThroughTimeRemapping(const KeyframeGroup<T>& group,
                                                       const LayerAnimationContext& context) {
    const double start = context.animation->startFrame;
    const double end = context.animation->endFrame;
    if (!(start < end)) return {};
    double step = 1;
    const double frameCount = std::ceil(end - start);
    if (!(frameCount <= static_cast<double>(kMaxResampledKeyframes))) {
        context.reportCompatibilityIssue(CompatibilityMessage::tooManyResampledFrames(frameCount));
        step = (end - start) / static_cast<double>(kMaxResampledKeyframes);
    }

    KeyframeInterpolator<T> interpolator(group.keyframes());
    // Held or repeated time sends several frames to one local frame.
    std::unordered_map<double, T> values;
    std::vector<Keyframe<T>> keyframes;
    keyframes.reserve(static_cast<std::size_t>(std::min(frameCount, static_cast<double>(kMaxResampledKeyframes))));
    for (std::size_t n = 0; keyframes.size() < kMaxResampledKeyframes; ++n) {
        const double frame = std::fma(static_cast<double>(n), step, start);
        if (!(frame < end)) break;
        const CGFloat localFrame = context.complexTimeRemapping(frame);
        auto cached = values.find(localFrame);
        if (cached == values.end()) cached = values.emplace(localFrame, interpolator.value(localFrame)).first;
        keyframes.emplace_back(cached->second, frame, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    return keyframes;
}

} // namespace tavelo
