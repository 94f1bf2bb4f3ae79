#pragma once

#include "platform/coregraphics/CGPath.hpp"
#include "platform/quartzcore/CAAnimationGroup.hpp"
#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CAKeyframeAnimation.hpp"
#include "platform/quartzcore/CALayer.hpp"
#include "platform/quartzcore/CAMediaTimingFunction.hpp"
#include "tavelo/core/FunctionRef.hpp"
#include "tavelo/core/Interpolatable.hpp"
#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/coreanimation/animations/CAAnimation+wrappedForPlayback.hpp"
#include "tavelo/coreanimation/animations/KeyframeValueDescription.hpp"
#include "tavelo/coreanimation/animations/Keyframes+timeRemapping.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"
#include "tavelo/coreanimation/animations/LayerProperty.hpp"
#include "tavelo/coreanimation/animations/LayerValue.hpp"
#include "tavelo/coreanimation/animations/ValueProviderStore.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// From a keyframe group of the document to an animation on a layer. Every operation is generic
// over the keyframe value K and the layer value V, with the mapping from one to the other
// supplied by the builder of the property (it may throw; its errors pass through). Every built
// animation covers the document's whole timeline; playback comes from the wrapper.

namespace tavelo {

// Never deduced: the types come from the keyframes and the property.
template <typename K, typename V>
using ValueMapping = std::type_identity_t<FunctionRef<V(const K&)>>;

using TimingFunctions = std::vector<std::shared_ptr<const CAMediaTimingFunction>>;

// The key time of a keyframe: its fraction of the animation's duration, rounded to a float as the
// platform keeps key times. Not clamped. Reports complex time remapping (throws in abort mode).
template <typename K>
double keyTime(const Keyframe<K>& keyframe, const LayerAnimationContext& context) {
    return static_cast<double>(static_cast<float>(context.progressTime(keyframe.time)));
}

// One curve per pair of neighbours: the out tangent of the first ((0, 0) without) and the in
// tangent of the second ((1, 1) without), as floats.
template <typename K>
TimingFunctions keyframeTimingFunctions(std::span<const Keyframe<K>> keyframes) {
    TimingFunctions functions;
    if (keyframes.size() < 2) return functions;
    functions.reserve(keyframes.size() - 1);
    for (std::size_t i = 0; i + 1 < keyframes.size(); ++i) {
        const TaveloVector2D out = keyframes[i].outTangent().value_or(TaveloVector2D(0, 0));
        const TaveloVector2D in = keyframes[i + 1].inTangent().value_or(TaveloVector2D(1, 1));
        functions.push_back(CAMediaTimingFunction::make(static_cast<float>(out.x), static_cast<float>(out.y),
                                                        static_cast<float>(in.x), static_cast<float>(in.y)));
    }
    return functions;
}

// Extends the lists to key times 0 and 1 (the first and last values held there, linearly
// timed), then checks the counts that the calculation mode needs; a discrete animation drops its
// last value. Failed checks go to the context's logger only.
void completeKeyframeArrays(CAValueArray& values, std::vector<double>& keyTimes, TimingFunctions& timingFunctions,
                            CACalculationMode calculationMode, const LayerAnimationContext& context);

// Whether a moving point bends between two keyframes: both spatial tangents given, not all zero
// (-0 is zero, NaN is not). z is not read.
template <typename K>
bool isCurvedSpan(const Keyframe<K>& keyframe, const Keyframe<K>& next) {
    const auto out = keyframe.spatialOutTangent();
    const auto in = next.spatialInTangent();
    return out && in && (out->x != 0 || out->y != 0 || in->x != 0 || in->y != 0);
}

// The path a moving layer follows: a move to the first keyframe's point, a line or (on a curved
// span) a curve to each next one, and a close. A mapping to anything but a point
// is told to the logger for each use, and (0, 0) is used.
template <typename K, typename V>
CGPathRef positionPath(std::span<const Keyframe<K>> keyframes, ValueMapping<K, V> value,
                       const LayerAnimationContext& context) {
    const auto point = [&](const Keyframe<K>& keyframe) -> CGPoint {
        V mapped = value(keyframe.value);
        if constexpr (std::is_same_v<V, CGPoint>) {
            return mapped;
        } else {
            context.logger->assertionFailure([&] {
                return "Cannot create point from keyframe with value " + describeKeyframeValue(keyframe.value);
            });
            return CGPoint{0, 0};
        }
    };
    const auto path = CGMutablePath::make();
    for (std::size_t i = 0; i < keyframes.size(); ++i) {
        const Keyframe<K>& keyframe = keyframes[i];
        if (i == 0) path->move(point(keyframe));
        if (i + 1 >= keyframes.size()) continue;
        const Keyframe<K>& next = keyframes[i + 1];
        if (isCurvedSpan(keyframe, next)) {
            const TaveloVector3D out = *keyframe.spatialOutTangent(), in = *next.spatialInTangent();
            const CGPoint end = point(next);
            const CGPoint from = point(keyframe);
            const CGPoint to = point(next);
            path->addCurve(end, {from.x + out.x, from.y + out.y}, {to.x + in.x, to.y + in.y});
        } else {
            path->addLine(point(next));
        }
    }
    path->closeSubpath();
    return path;
}

// One keyframe animation over `keyframes` (never empty): discrete when the first keyframe holds,
// else linear; key times of the whole animation unless the caller gives its own (segments); a
// motion path for "transform.translation", values for every other key path.
template <typename K, typename V>
std::shared_ptr<CAKeyframeAnimation>
makeKeyframeAnimation(const std::string& keyPath, std::span<const Keyframe<K>> keyframes, ValueMapping<K, V> value,
                      std::optional<std::vector<double>> customKeyTimes, const LayerAnimationContext& context) {
    std::vector<double> keyTimes;
    if (customKeyTimes) {
        keyTimes = std::move(*customKeyTimes);
    } else {
        keyTimes.reserve(keyframes.size() + 2);
        for (const Keyframe<K>& keyframe : keyframes) keyTimes.push_back(keyTime(keyframe, context));
    }
    TimingFunctions timingFunctions = keyframeTimingFunctions(keyframes);
    const CACalculationMode calculationMode =
        keyframes.front().isHold ? CACalculationMode::discrete : CACalculationMode::linear;

    auto animation = CAKeyframeAnimation::make(keyPath);
    if (keyPath == "transform.translation") {
        animation->setPath(positionPath<K, V>(keyframes, value, context));
    } else {
        CAValueArray values;
        values.reserve(keyframes.size() + 2);
        for (const Keyframe<K>& keyframe : keyframes) values.push_back(LayerValue<V>::box(value(keyframe.value)));
        completeKeyframeArrays(values, keyTimes, timingFunctions, calculationMode, context);
        animation->values = std::move(values);
    }
    animation->calculationMode = calculationMode;
    animation->keyTimes = std::move(keyTimes);
    animation->timingFunctions = std::move(timingFunctions);
    return animation;
}

// Runs of keyframes with equal hold flags; the keyframe where the flag changes ends one run and
// starts the next. Every run but the last has two keyframes or more.
template <typename K>
std::vector<std::span<const Keyframe<K>>> calculationModeSegments(std::span<const Keyframe<K>> keyframes) {
    std::vector<std::span<const Keyframe<K>>> segments;
    std::size_t start = 0;
    for (std::size_t i = 1; i < keyframes.size(); ++i) {
        if (keyframes[i].isHold == keyframes[i - 1].isHold) continue;
        segments.push_back(keyframes.subspan(start, i - start + 1));
        start = i;
    }
    segments.push_back(keyframes.subspan(start, keyframes.size() - start));
    return segments;
}

// A keyframe's fraction of its segment. A segment without duration (all its keyframes at one
// time) has every key time at 0.
template <typename K>
double segmentKeyTime(const Keyframe<K>& keyframe, double segmentStart, double segmentDuration,
                      const LayerAnimationContext& context) {
    const double time = context.time(keyframe.time);
    if (segmentDuration == 0) return 0;
    return (time - segmentStart) / segmentDuration;
}

// The animation of segment `index`, placed on the timeline by its begin time and duration; the
// first segment starts no later than the document, the last ends no earlier.
template <typename K, typename V>
std::shared_ptr<CAKeyframeAnimation>
segmentAnimation(const std::string& keyPath, const std::vector<std::span<const Keyframe<K>>>& segments,
                 std::size_t index, ValueMapping<K, V> value, const LayerAnimationContext& context) {
    const std::span<const Keyframe<K>> segment = segments[index];
    double start = context.time(segment.front().time);
    double end = context.time(segment.back().time);
    if (index == 0) {
        const double animationStart = context.time(context.animation->startFrame);
        start = start < animationStart ? start : animationStart;
    }
    if (index + 1 == segments.size()) {
        const double animationEnd = context.time(context.animation->endFrame);
        end = animationEnd <= end ? end : animationEnd;
    }
    const double duration = end - start;
    std::vector<double> keyTimes;
    keyTimes.reserve(segment.size() + 2);
    for (const Keyframe<K>& keyframe : segment) keyTimes.push_back(segmentKeyTime(keyframe, start, duration, context));
    auto animation = makeKeyframeAnimation<K, V>(keyPath, segment, value, std::move(keyTimes), context);
    animation->duration = duration;
    animation->beginTime = start;
    return animation;
}

template <typename K, typename V>
std::vector<std::shared_ptr<CAAnimation>>
segmentAnimations(const std::string& keyPath, const std::vector<std::span<const Keyframe<K>>>& segments,
                  ValueMapping<K, V> value, const LayerAnimationContext& context) {
    std::vector<std::shared_ptr<CAAnimation>> animations;
    animations.reserve(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        animations.push_back(segmentAnimation<K, V>(keyPath, segments, i, value, context));
    }
    return animations;
}

// The text logged, once per root, for a property with an expression.
std::string afterEffectsExpressionWarning(std::string_view keyPath, const LayerAnimationContext& context);

// A property that never changes: nothing when the value is the default; written into the layer
// when the layer still shows the default; else a basic animation from the value to itself.
template <typename V>
std::shared_ptr<CABasicAnimation> constantValueAnimation(CALayer& layer, const LayerProperty<V>& property,
                                                         const V& value) {
    if (property.isDefault(value)) return nullptr;
    const std::optional<V> current = LayerValue<V>::unbox(layer.value(property.keyPath));
    if (property.isDefault(current)) {
        layer.setValue(LayerValue<V>::box(value), property.keyPath);
        return nullptr;
    }
    auto animation = CABasicAnimation::make(property.keyPath);
    animation->fromValue = LayerValue<V>::box(value);
    animation->toValue = LayerValue<V>::box(value);
    return animation;
}

// The animation of a whole keyframe group, not yet timed for playback: none, a constant, one
// keyframe animation, or a group of one animation per calculation-mode segment. Under complex
// time remapping the group is first resampled on the root timeline.
template <AnyInterpolatable K, typename V>
std::shared_ptr<CAAnimation> keyframeGroupAnimation(CALayer& layer, const LayerProperty<V>& property,
                                                    const KeyframeGroup<K>& keyframes, ValueMapping<K, V> value,
                                                    const LayerAnimationContext& context) {
    if (keyframes.keyframes().empty()) return nullptr;
    if (keyframes.unsupportedAfterEffectsExpression() &&
        !context.loggingState->hasLoggedAfterEffectsExpressionsWarning) {
        context.loggingState->hasLoggedAfterEffectsExpressionsWarning = true;
        context.logger->info([&] { return afterEffectsExpressionWarning(property.keyPath, context); });
    }
    if (keyframes.keyframes().size() == 1) {
        return constantValueAnimation(layer, property, value(keyframes.keyframes().front().value));
    }
    if (context.mustUseComplexTimeRemapping) {
        const KeyframeGroup<K> resampled(resampledThroughTimeRemapping(keyframes, context));
        LayerAnimationContext root = context;
        root.simpleTimeRemapping = LayerAnimationContext::identityTimeRemapping();
        root.complexTimeRemapping = LayerAnimationContext::identityTimeRemapping();
        root.mustUseComplexTimeRemapping = false;
        return keyframeGroupAnimation(layer, property, resampled, value, root);
    }
    const std::span<const Keyframe<K>> all(keyframes.keyframes());
    const auto segments = calculationModeSegments(all);
    if (segments.size() == 1) return makeKeyframeAnimation<K, V>(property.keyPath, all, value, std::nullopt, context);
    auto group = CAAnimationGroup::make();
    group->animations = segmentAnimations<K, V>(property.keyPath, segments, value, context);
    return group;
}

// The animation of a registered value provider for the property: none without a customisation or
// a matching provider; a basic animation for one keyframe, a keyframe animation for several.
template <typename V>
std::shared_ptr<CAPropertyAnimation> valueProviderAnimation(const LayerProperty<V>& property,
                                                            const LayerAnimationContext& context) {
    if (!property.customizableProperty) return nullptr;
    std::vector<std::string> keys = context.currentKeypath.keys();
    for (const PropertyName name : property.customizableProperty->names) keys.emplace_back(raw(name));
    const auto keyframes = context.valueProviderStore->customKeyframes(*property.customizableProperty,
                                                                       AnimationKeypath(std::move(keys)), context);
    if (!keyframes) return nullptr;
    if (keyframes->keyframes().size() == 1) {
        auto animation = CABasicAnimation::make(property.keyPath);
        animation->fromValue = LayerValue<V>::box(keyframes->keyframes().front().value);
        animation->toValue = animation->fromValue;
        return animation;
    }
    const auto unchanged = [](const V& value) -> V { return value; };
    return makeKeyframeAnimation<V, V>(property.keyPath, std::span<const Keyframe<V>>(keyframes->keyframes()),
                                       unchanged, std::nullopt, context);
}

// Animates one property of `layer`: a value provider's animation when one is registered, else the
// document's keyframes; timed for playback and added under the property's key path.
template <AnyInterpolatable K, typename V>
void addAnimation(CALayer& layer, const LayerProperty<V>& property, const KeyframeGroup<K>& keyframes,
                  ValueMapping<K, V> value, const LayerAnimationContext& context) {
    if (const auto custom = valueProviderAnimation(property, context)) {
        layer.add(wrappedForPlayback(custom, context, layer), custom->keyPath);
        return;
    }
    if (const auto animation = keyframeGroupAnimation(layer, property, keyframes, value, context)) {
        layer.add(wrappedForPlayback(animation, context, layer), property.keyPath);
    }
}

// The pairs of keyframe and layer values that the builders animate.
#define TAVELO_LAYER_ANIMATION_PAIRS(X)                                                                                \
    X(TaveloVector1D, CGFloat)                                                                                         \
    X(TaveloVector3D, CGFloat)                                                                                         \
    X(TaveloVector3D, CGPoint)                                                                                         \
    X(TaveloColor, CGColorRef)                                                                                         \
    X(Hold<CATransform3D>, CATransform3D)                                                                              \
    X(Hold<bool>, bool)                                                                                                \
    X(CGSize, CGSize)                                                                                                  \
    X(BezierPath, CGPathRef)                                                                                           \
    X(std::vector<BezierPath>, CGPathRef)                                                                              \
    X(std::vector<double>, std::vector<CGColorRef>)                                                                    \
    X(std::vector<double>, std::vector<CGFloat>)

#define TAVELO_DECLARE_LAYER_ANIMATION(K, V)                                                                           \
    extern template void addAnimation<K, V>(CALayer&, const LayerProperty<V>&, const KeyframeGroup<K>&,                \
                                            ValueMapping<K, V>, const LayerAnimationContext&);                         \
    extern template std::shared_ptr<CAAnimation> keyframeGroupAnimation<K, V>(                                         \
        CALayer&, const LayerProperty<V>&, const KeyframeGroup<K>&, ValueMapping<K, V>, const LayerAnimationContext&);
TAVELO_LAYER_ANIMATION_PAIRS(TAVELO_DECLARE_LAYER_ANIMATION)
#undef TAVELO_DECLARE_LAYER_ANIMATION

} // namespace tavelo
