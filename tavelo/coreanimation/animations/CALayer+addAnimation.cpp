/*
 * Holds the parts of layer animation that need no template parameters, and the explicit
 * instantiations of those that do. completeKeyframeArrays edits the caller's three lists in place;
 * makeKeyframeAnimation calls it for value animations, not for motion paths, before it moves the
 * lists into the animation.
 */
#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"

namespace tavelo {

void completeKeyframeArrays(CAValueArray& values, std::vector<double>& keyTimes, TimingFunctions& timingFunctions,
                            CACalculationMode calculationMode, const LayerAnimationContext& context) {
    const auto linear = [] { return CAMediaTimingFunction::named(kCAMediaTimingFunctionLinear); };
    // Key times {0.25, 0.75} with values {a, b} and one curve become {0, 0.25, 0.75, 1}, {a, a, b,
    // b} and three curves, which meets the linear checks below. The values must not be empty, as
    // front() and back() are read.
    if (keyTimes.empty() || keyTimes.front() != 0.0) {
        keyTimes.insert(keyTimes.begin(), 0.0);
        values.insert(values.begin(), values.front());
        timingFunctions.insert(timingFunctions.begin(), linear());
    }
    if (keyTimes.back() != 1.0) {
        keyTimes.push_back(1.0);
        values.push_back(values.back());
        timingFunctions.push_back(linear());
    }
    const TaveloLogger& logger = *context.logger;
    switch (calculationMode) {
    case CACalculationMode::linear:
    case CACalculationMode::cubic:
        logger.assert_([&] { return values.size() == keyTimes.size(); },
                       "`values.count` must exactly equal `keyTimes.count`");
        logger.assert_([&] { return timingFunctions.size() + 1 == values.size(); },
                       "`timingFunctions.count` must exactly equal `values.count - 1`");
        break;
    case CACalculationMode::discrete:
        // In discrete mode each value holds between two key times, so four times need three
        // values. The value dropped is the copy added above, or the last keyframe's own when that
        // one already sits at 1.0.
        values.pop_back();
        logger.assert_([&] { return keyTimes.size() == values.size() + 1; },
                       "`keyTimes.count` must exactly equal `values.count + 1`");
        break;
    default:
        logger.assertionFailure(
            [&] { return "Unexpected keyframe calculation mode " + std::string(raw(calculationMode)); });
        break;
    }
}

std::string afterEffectsExpressionWarning(std::string_view keyPath, const LayerAnimationContext& context) {
    std::string text;
    text.reserve(256);
    text += '`';
    text += keyPath;
    text += "` animation for \"";
    text += context.currentKeypath.string();
    text += "\" includes an After Effects expression, which is not supported by tavelo-ios (expressions are only "
            "supported by tavelo-web). This animation may not play correctly.";
    return text;
}

// Matches the extern template declarations in the header, and both expand the same list of pairs.
// A new pair belongs in that list, which then declares and defines it together.
#define TAVELO_DEFINE_LAYER_ANIMATION(K, V)                                                                            \
    template void addAnimation<K, V>(CALayer&, const LayerProperty<V>&, const KeyframeGroup<K>&, ValueMapping<K, V>,   \
                                     const LayerAnimationContext&);                                                    \
    template std::shared_ptr<CAAnimation> keyframeGroupAnimation<K, V>(                                                \
        CALayer&, const LayerProperty<V>&, const KeyframeGroup<K>&, ValueMapping<K, V>, const LayerAnimationContext&);
TAVELO_LAYER_ANIMATION_PAIRS(TAVELO_DEFINE_LAYER_ANIMATION)
#undef TAVELO_DEFINE_LAYER_ANIMATION

} // namespace tavelo
