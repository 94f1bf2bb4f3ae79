// Matches arbitrary registered keypaths (patterns) against arbitrary built keypaths, as the
// Core Animation engine does for every customisable property: any bytes, any nesting of
// expression syntax. Matching must answer, never throw, hang or overflow; a keypath without
// wildcards or expression characters always matches itself.
#include "tavelo/coreanimation/animations/ValueProviderStore.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first newline separates the pattern from the keypath.
    const std::size_t split = input.find('\n');
    const std::string_view patternText = input.substr(0, split);
    const std::string_view keypathText = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const AnimationKeypath pattern(patternText);
    const AnimationKeypath keypath(keypathText);
    matches(keypath, pattern);
    if (patternText.find_first_of("*\\^$.[](){}|?+\n\r") == std::string_view::npos && !patternText.empty()) {
        if (!matches(pattern, pattern)) std::abort();
    }
    return 0;
}
