#pragma once

#include <string_view>

namespace tavelo {

// The coding key under which a member of a polymorphic list names its class.
enum class Discriminator { type };

constexpr std::string_view stringValue(Discriminator key) noexcept {
    switch (key) {
    case Discriminator::type: return "ty";
    }
    return "ty";
}

} // namespace tavelo
