/*
 * Builds the animated dash lengths and phase of a stroke from its dash elements, and later passes
 * their current values to a renderer. makeDashProperties runs once per stroke description;
 * applyDashes reads the values the properties hold and evaluates nothing itself.
 */
#include "tavelo/mainthread/DashProperties.hpp"

#include "tavelo/dynamic/KeyframeInterpolatorProvider.hpp"

#include <algorithm>

namespace tavelo {

DashProperties makeDashProperties(const std::optional<std::vector<DashElement>>& elements, bool keepZeroLengths) {
    if (!elements) {
        return {makeNodeProperty(std::vector<TaveloVector1D>{}), makeNodeProperty(TaveloVector1D(0))};
    }
    DashConfiguration configuration = dashConfiguration(*elements);
    // Rebuilds only the lengths, from the elements' own keyframes; the phase from
    // dashConfiguration stays. Offset elements are skipped because they describe the phase, not a
    // length.
    if (keepZeroLengths) {
        configuration.dashes.clear();
        for (const DashElement& element : *elements) {
            if (element.type == DashElementType::offset) continue;
            const auto keyframes = element.value->keyframes();
            configuration.dashes.emplace_back(keyframes.begin(), keyframes.end());
        }
    }
    DashProperties dashes;
    // Each length has its own keyframes, and the group provider joins them into one vector for a
    // frame.
    dashes.pattern = std::make_shared<NodeProperty<std::vector<TaveloVector1D>>>(
        std::make_shared<GroupInterpolatorProvider<TaveloVector1D>>(configuration.dashes));
    dashes.phase = configuration.dashPhase.empty()
                       ? makeNodeProperty(TaveloVector1D(0))
                       : std::make_shared<NodeProperty<TaveloVector1D>>(
                             std::make_shared<KeyframeInterpolatorProvider<TaveloVector1D>>(configuration.dashPhase));
    return dashes;
}

void applyDashes(const DashProperties& dashes, StrokeRenderer& renderer) {
    const std::vector<TaveloVector1D>& pattern = dashes.pattern->typedContainer().outputValue();
    std::vector<CGFloat> lengths;
    lengths.reserve(pattern.size());
    for (const TaveloVector1D& length : pattern) lengths.push_back(length.value);
    // Needed for patterns that keep their zeros: 0, 0 never advances and gives no dash, while 0, 4
    // passes this test.
    const bool advances = std::any_of(lengths.begin(), lengths.end(), [](CGFloat length) { return length != 0; });
    if (isUsableDashPattern(lengths) && advances) {
        renderer.setDashPhase(dashes.phase->typedContainer().outputValue().value);
        renderer.setDashLengths(std::move(lengths));
    } else {
        // Both are cleared, so a dash set on an earlier frame does not outlive lengths that have
        // become unusable.
        renderer.setDashPhase(std::nullopt);
        renderer.setDashLengths(std::nullopt);
    }
}

} // namespace tavelo
