/*
 * Walks a tree of searchable nodes depth first, either building full keypaths on the way down or
 * using up a given keypath node by node. Listings hand each child the path so far, while lookups
 * hand it what is left once the node's own name was popped. Nothing is cached here: names,
 * properties and children are asked for again on every call.
 */
#include "tavelo/dynamic/KeypathSearchable.hpp"

#include "platform/quartzcore/CALayer.hpp"

namespace tavelo {

namespace {

AnimationKeypath extended(const std::optional<AnimationKeypath>& parent, std::string name) {
    std::vector<std::string> keys = parent ? parent->keys() : std::vector<std::string>{};
    keys.push_back(std::move(name));
    return AnimationKeypath(std::move(keys));
}

} // namespace

std::vector<std::string> KeypathSearchable::allKeypaths(const std::optional<AnimationKeypath>& parent) const {
    AnimationKeypath keypath = extended(parent, keypathName());
    std::string base = keypath.string();
    std::vector<std::string> result{base};
    for (const auto& entry : keypathProperties()) {
        // A base of A.B and a property Color give A.B.Color.
        result.push_back(base + "." + entry.first);
    }
    for (const auto& child : childKeypaths()) {
        std::vector<std::string> below = child->allKeypaths(keypath);
        result.insert(result.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
    }
    return result;
}

std::optional<std::vector<std::shared_ptr<AnyNodeProperty>>> KeypathSearchable::nodeProperties(
    const AnimationKeypath& keypath) const {
    std::optional<AnimationKeypath> remaining = keypath.popKey(keypathName());
    if (!remaining) {
        return std::nullopt;
    }
    std::vector<std::shared_ptr<AnyNodeProperty>> result;
    if (std::optional<std::string> key = remaining->propertyKey()) {
        Properties properties = keypathProperties();
        if (auto found = properties.find(*key); found != properties.end()) {
            result.push_back(found->second);
        }
    }
    // A single key left over can only name a property of this node, so the children are asked only
    // when there is also a key for their own name.
    if (remaining->keys().size() >= 2) {
        for (const auto& child : childKeypaths()) {
            if (auto below = child->nodeProperties(*remaining)) {
                result.insert(result.end(), below->begin(), below->end());
            }
        }
    }
    if (result.empty()) {
        return std::nullopt;
    }
    return result;
}

std::shared_ptr<CALayer> KeypathSearchable::layer(const AnimationKeypath& keypath) const {
    std::string name = keypathName();
    // A lone key that matches this node ends the search, even when the node has no layer to give;
    // its children are then not tried.
    if (keypath.keys().size() == 1 && matchesKeypathKey(keypath.keys()[0], name)) {
        return keypathLayer();
    }
    std::optional<AnimationKeypath> remaining = keypath.popKey(name);
    if (!remaining) {
        return nullptr;
    }
    for (const auto& child : childKeypaths()) {
        if (auto found = child->layer(*remaining)) {
            return found;
        }
    }
    return nullptr;
}

std::unordered_map<std::shared_ptr<CALayer>, AnimationKeypath> layerKeypaths(
    const std::shared_ptr<KeypathSearchable>& node, const std::optional<AnimationKeypath>& parent) {
    AnimationKeypath keypath = extended(parent, node->keypathName());
    std::unordered_map<std::shared_ptr<CALayer>, AnimationKeypath> result;
    if (auto layer = std::dynamic_pointer_cast<CALayer>(node)) {
        result.insert_or_assign(std::move(layer), keypath);
    }
    for (const auto& child : node->childKeypaths()) {
        // The node's own entry is already in the map, so a layer met again further down replaces
        // the keypath recorded earlier.
        for (auto& [layer, found] : layerKeypaths(child, keypath)) {
            result.insert_or_assign(layer, std::move(found));
        }
    }
    return result;
}

} // namespace tavelo
