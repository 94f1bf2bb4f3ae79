/*
 * Turns one text animator's current property values into the output a text layer reads, keeping an
 * absent range or opacity distinct from one set to 0.
 */
#include "tavelo/mainthread/TextAnimatorNode.hpp"

#include "tavelo/api/ConfiguredColor.hpp"

namespace tavelo {

namespace {

// Empty when the animator lacks the property, so each caller picks its own default or passes the
// absence on.
std::optional<CGFloat> number(const std::shared_ptr<NodeProperty<TaveloVector1D>>& property) {
    if (!property) return std::nullopt;
    return property->typedContainer().outputValue().value;
}

CGColorRef color(const std::shared_ptr<NodeProperty<TaveloColor>>& property) {
    return property ? configuredCGColor(property->typedContainer().outputValue()) : nullptr;
}

} // namespace

void TextAnimatorNode::regenerateOutput(CGFloat) {
    const TextAnimatorNodeProperties& p = *textAnimatorProperties_;
    TextOutputNode& output = *textOutputNode_;
    output.setXform(p.caTransform());
    output.setOpacity(1);
    output.setStrokeColor(color(p.strokeColor));
    output.setFillColor(color(p.fillColor));
    output.setTracking(number(p.tracking).value_or(1));
    output.setStrokeWidth(number(p.strokeWidth).value_or(0));
    output.setStart(number(p.start));
    output.setEnd(number(p.end));
    const auto opacity = number(p.opacity);
    // Percent becomes a fraction, so 40 gives 0.4; without an opacity the result stays empty and
    // does not turn into 0.
    output.setSelectedRangeOpacity(opacity ? std::optional<CGFloat>(*opacity * 0.01) : std::nullopt);
}

} // namespace tavelo
