#pragma once

#include "tavelo/dynamic/AnimationFontProvider.hpp"

namespace tavelo {

// The installed font named by the family, or a substitute: always answers.
class DefaultFontProvider final : public AnimationFontProvider {
public:
    CTFontRef fontFor(const std::string& family, CGFloat size) override;

    friend bool operator==(const DefaultFontProvider&, const DefaultFontProvider&) { return true; }
};

} // namespace tavelo
