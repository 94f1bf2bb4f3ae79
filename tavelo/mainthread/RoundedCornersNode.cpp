/*
 * Rounds the corners of the paths made before the node by taking them out of each upstream output
 * and putting them back rounded. The rounding happens in place, so it must start from freshly
 * rebuilt paths; running it twice on the same ones would round them again.
 */
#include "tavelo/mainthread/RoundedCornersNode.hpp"

namespace tavelo {

RoundedCornersProperties::RoundedCornersProperties(const RoundedCorners& roundedCorners)
    : NodePropertyMap(roundedCorners.name), radius(add("Radius", makeNodeProperty(*roundedCorners.radius))) {}

RoundedCornersNode::RoundedCornersNode(std::shared_ptr<AnimatorNode> parentNode, const RoundedCorners& roundedCorners,
                                       std::vector<std::shared_ptr<PathOutputNode>> upstreamPaths)
    : RoundedCornersNode(std::move(parentNode), std::make_shared<RoundedCornersProperties>(roundedCorners),
                         std::move(upstreamPaths)) {}

RoundedCornersNode::RoundedCornersNode(std::shared_ptr<AnimatorNode> parentNode,
                                       std::shared_ptr<RoundedCornersProperties> properties,
                                       std::vector<std::shared_ptr<PathOutputNode>> upstreamPaths)
    : PathModifierNode(properties, std::move(parentNode), std::move(upstreamPaths)),
      properties_(std::move(properties)) {}

void RoundedCornersNode::regenerateOutput(CGFloat frame) {
    const CGFloat radius = properties_->radius->typedContainer().outputValue().value;
    for (const auto& output : upstreamPaths()) {
        // The output is emptied and the loop runs over the returned list, so appending to the
        // output inside the loop does not disturb the iteration.
        for (CompoundBezierPath& compound : output->takeAllPaths(frame)) {
            // A zero radius returns each compound unchanged; it still has to be appended, since it
            // was already taken out.
            if (radius == 0) {
                output->appendCompound(std::move(compound), frame);
                continue;
            }
            std::vector<BezierPath> rounded;
            rounded.reserve(compound.paths().size());
            for (const BezierPath& path : compound.paths()) rounded.push_back(path.roundCorners(radius));
            // One compound goes back for each one taken, so their grouping and order are kept, and
            // the total length is summed anew.
            output->appendCompound(CompoundBezierPath(std::move(rounded)), frame);
        }
    }
}

} // namespace tavelo
