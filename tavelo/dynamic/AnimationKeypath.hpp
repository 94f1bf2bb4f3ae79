#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// A path of names from the outermost layer inwards, written with "." between the names.
// "*" stands for one level of any name, "**" for any number of levels (none included), and a
// key with one "*" among other characters matches names by prefix and suffix.
class AnimationKeypath {
public:
    // Splits at every "."; empty pieces stay keys ("" is one empty key, "a." is "a" and "").
    explicit AnimationKeypath(std::string_view keypath);
    // The literal form: `AnimationKeypath path = "Layer.Fill 1.Color";`
    AnimationKeypath(const char* keypath) : AnimationKeypath(std::string_view(keypath)) {}
    // Takes the keys unchanged; a key may itself contain ".".
    explicit AnimationKeypath(std::vector<std::string> keys) : _keys(std::move(keys)) {}

    const std::vector<std::string>& keys() const noexcept { return _keys; }

    // The keys joined with ".".
    std::string string() const;

    // The keypath that remains for the children of a node with this name, or nothing when the
    // keypath does not pass through the node. A keypath always keeps the key it addresses.
    std::optional<AnimationKeypath> popKey(std::string_view name) const;

    // The property name addressed at the current level, or nothing.
    std::optional<std::string> propertyKey() const;

    std::size_t hashValue() const noexcept;

    friend bool operator==(const AnimationKeypath&, const AnimationKeypath&) = default;

private:
    std::vector<std::string> _keys;
};

// Whether one keypath key matches a node name. Prefix and suffix wildcards count
// user-perceived characters (grapheme clusters); comparison is byte equality.
bool matchesKeypathKey(std::string_view key, std::string_view name);

} // namespace tavelo

template <>
struct std::hash<tavelo::AnimationKeypath> {
    std::size_t operator()(const tavelo::AnimationKeypath& keypath) const noexcept {
        return keypath.hashValue();
    }
};
