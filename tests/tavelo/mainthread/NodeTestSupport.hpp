/*
 * Gives the node tests short ways to build inputs and to inspect results. Shape items come from
 * JSON text, scalars from small keyframe groups, and paths turn into strings that can be compared.
 * FakeNode ties these to the node machinery: it carries one property, links its pass-through
 * output to its parent's output, and logs the frames it is asked to rebuild, so chained nodes can
 * be observed without real geometry.
 */
#pragma once

#include "platform/coregraphics/CGPath.hpp"
#include "platform/foundation/Decoder.hpp"
#include "platform/foundation/JSONDocument.hpp"
#include "tavelo/core/Keyframe.hpp"
#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/core/TaveloVectors.hpp"
#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/PassThroughOutputNode.hpp"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo::testing {

// A shape item decoded from JSON written with single quotes.
template <typename Item>
std::shared_ptr<const Item> item(std::string_view text) {
    std::string json(text);
    // Every single quote is replaced, including one inside a value, so the text can't contain
    // apostrophes.
    std::replace(json.begin(), json.end(), '\'', '"');
    const JSONDocument document = JSONDocument::parse(json);
    return std::make_shared<const Item>(Decoder(document.root()));
}

// A scalar that moves linearly from `from` at frame `start` to `to` at frame `end`, then stays.
inline KeyframeGroup<TaveloVector1D> ramp(double from, CGFloat start, double to, CGFloat end) {
    return KeyframeGroup<TaveloVector1D>({
        Keyframe<TaveloVector1D>(TaveloVector1D(from), start, false, std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt),
        Keyframe<TaveloVector1D>(TaveloVector1D(to), end, false, std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt),
    });
}

inline KeyframeGroup<TaveloVector1D> constant(double value) {
    return KeyframeGroup<TaveloVector1D>(TaveloVector1D(value));
}

// A path as text, one element after another: "M x y", "L x y", "C x1 y1 x2 y2 x y", "Z".
inline std::string describe(const CGPath& path) {
    // The default stream format keeps six significant digits: 10.0 prints as "10" and
    // 0.30000000000000004 as "0.3", so tiny rounding differences don't show in the text.
    std::ostringstream out;
    for (const CGPathElement& element : path.elements()) {
        switch (element.type) {
        case CGPathElementType::moveToPoint: out << "M"; break;
        case CGPathElementType::addLineToPoint: out << "L"; break;
        case CGPathElementType::addQuadCurveToPoint: out << "Q"; break;
        case CGPathElementType::addCurveToPoint: out << "C"; break;
        case CGPathElementType::closeSubpath: out << "Z"; break;
        }
        // The point count depends on the element: a line prints one pair, and a close prints none
        // and reads "Z;".
        for (std::size_t i = 0; i < element.pointCount(); ++i) {
            out << " " << element.points[i].x << " " << element.points[i].y;
        }
        out << ";";
    }
    return out.str();
}

// A null path gives "none", which keeps it distinct from a path without elements, which gives an
// empty text.
inline std::string describe(const CGPathRef& path) { return path ? describe(*path) : "none"; }

// A node with one scalar property "Value" and a pass-through output, recording its rebuilds.
class FakeProperties final : public NodePropertyMap {
public:
    // The base is constructed before the member, so add can already register the property while
    // value is being initialised.
    FakeProperties(std::string name, const KeyframeGroup<TaveloVector1D>& keyframes)
        : NodePropertyMap(std::move(name)), value(add("Value", makeNodeProperty(keyframes))) {}

    const std::shared_ptr<NodeProperty<TaveloVector1D>> value;
};

class FakeNode final : public AnimatorNode {
public:
    // Delegates so that the properties object is created once and can then go to both the base
    // class and the member.
    FakeNode(std::string name, std::shared_ptr<AnimatorNode> parent, const KeyframeGroup<TaveloVector1D>& keyframes,
             bool forwards = true)
        : FakeNode(std::make_shared<FakeProperties>(std::move(name), keyframes), std::move(parent), forwards) {}

    std::shared_ptr<NodeOutput> outputNode() const override { return output; }
    // Each call appends its frame, so rebuilding twice in one frame shows up as two entries.
    void regenerateOutput(CGFloat frame) override { rebuilt.push_back(frame); }
    bool forwardsLocalChanges() const override { return forwards; }

    std::shared_ptr<FakeProperties> properties;
    std::shared_ptr<PassThroughOutputNode> output;
    bool forwards;
    std::vector<CGFloat> rebuilt;

private:
    // The order matters: the base takes its copy of the pointer before the member moves from the
    // parameter, and parentOutput() is called only once the base has received the parent.
    FakeNode(std::shared_ptr<FakeProperties> properties, std::shared_ptr<AnimatorNode> parent, bool forwards)
        : AnimatorNode(properties, std::move(parent)), properties(std::move(properties)),
          output(std::make_shared<PassThroughOutputNode>(parentOutput())), forwards(forwards) {}
};

} // namespace tavelo::testing
