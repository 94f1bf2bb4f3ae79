#pragma once

#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/StrokeRenderer.hpp"
#include "tavelo/model/DashElement.hpp"

#include <optional>
#include <vector>

namespace tavelo {

// The animated dashes of a stroke: the dash and gap lengths in document order, and the phase.
struct DashProperties {
    std::shared_ptr<NodeProperty<std::vector<TaveloVector1D>>> pattern;
    std::shared_ptr<NodeProperty<TaveloVector1D>> phase;
};

// Without elements, no lengths and phase 0. A plain stroke's zero lengths become 0.01 (so that
// an all-zero pattern is recognised as unusable); a gradient stroke keeps them.
DashProperties makeDashProperties(const std::optional<std::vector<DashElement>>& elements, bool keepZeroLengths);

// Gives the renderer the current dash, or none when the lengths make no usable pattern: empty,
// all 0.01, or all of no length at all (a pattern that never advances).
void applyDashes(const DashProperties& dashes, StrokeRenderer& renderer);

} // namespace tavelo
