#pragma once

#include "tavelo/dynamic/AnimationKeypath.hpp"
#include "tavelo/dynamic/KeypathProperties.hpp"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavelo {

class AnyNodeProperty;
class CALayer;

// A node that can be found by keypath: a layer, a layer's transform, a shape item.
class KeypathSearchable {
public:
    using Properties = KeypathProperties;
    using Children = std::vector<std::shared_ptr<KeypathSearchable>>;

    virtual ~KeypathSearchable() = default;

    // The node's name as a keypath key.
    virtual std::string keypathName() const = 0;
    // The node's animatable properties under their keypath names ("Color", "Opacity", ...), in
    // the order the node lists them.
    virtual Properties keypathProperties() const = 0;
    // The searchable children, in order.
    virtual Children childKeypaths() const = 0;
    // The layer that shows this node, if it has one.
    virtual std::shared_ptr<CALayer> keypathLayer() const = 0;

    // Every keypath of this subtree: the node's own, its properties', then its children's.
    std::vector<std::string> allKeypaths(const std::optional<AnimationKeypath>& parent = std::nullopt) const;

    // The properties that the keypath addresses in this subtree, or nothing when none.
    std::optional<std::vector<std::shared_ptr<AnyNodeProperty>>> nodeProperties(
        const AnimationKeypath& keypath) const;

    // The layer that the keypath addresses; the first one found wins.
    std::shared_ptr<CALayer> layer(const AnimationKeypath& keypath) const;
};

// The full keypath of every node in the subtree of `node` that is itself a layer; a layer met
// twice keeps the keypath found last. Takes the node as a shared pointer because it may be a
// result itself.
std::unordered_map<std::shared_ptr<CALayer>, AnimationKeypath> layerKeypaths(
    const std::shared_ptr<KeypathSearchable>& node, const std::optional<AnimationKeypath>& parent = std::nullopt);

} // namespace tavelo
