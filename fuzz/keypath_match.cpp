// Matches arbitrary keys against arbitrary node names (both may be any bytes, as names from a
// document are) and checks the rules that hold whatever the text: a key always matches itself,
// "*" matches everything, and a keypath's text splits back into the same keys.
#include "tavelo/dynamic/AnimationKeypath.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first newline separates the keypath from the node name.
    std::size_t split = input.find('\n');
    std::string_view keypathText = input.substr(0, split);
    std::string_view name = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    AnimationKeypath keypath(keypathText);
    if (keypath.string() != keypathText) std::abort();
    for (const std::string& key : keypath.keys()) {
        bool matches = matchesKeypathKey(key, name);
        if (!matchesKeypathKey(key, key) || !matchesKeypathKey("*", name)) std::abort();
        if (key == name && !matches) std::abort();
    }
    if (auto remaining = keypath.popKey(name)) {
        if (remaining->keys().size() > keypath.keys().size()) std::abort();
    }
    keypath.propertyKey();
    return 0;
}
