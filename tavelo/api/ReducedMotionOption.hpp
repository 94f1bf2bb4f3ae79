#pragma once

#include "tavelo/api/AnyHashable.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <variant>

namespace tavelo {

enum class ReducedMotionMode { standardMotion, reducedMotion };

// Tells, whenever asked, which motion mode applies now.
class ReducedMotionOptionProvider {
public:
    virtual ~ReducedMotionOptionProvider() = default;
    virtual ReducedMotionMode currentReducedMotionMode() const = 0;
};

// Follows the system's reduce-motion accessibility setting at the moment of each call.
class SystemReducedMotionOptionProvider final : public ReducedMotionOptionProvider {
public:
    ReducedMotionMode currentReducedMotionMode() const override;
};

// Whether playback uses reduced motion: a fixed mode, or a provider asked anew on every read.
// A dynamic option is compared and hashed by its data id only, never by its provider.
class ReducedMotionOption {
public:
    struct Dynamic {
        std::shared_ptr<const ReducedMotionOptionProvider> provider;
        AnyHashable dataID;
    };

    static ReducedMotionOption specific(ReducedMotionMode mode) { return ReducedMotionOption(mode); }
    // The provider is required (not null).
    static ReducedMotionOption dynamic(std::shared_ptr<const ReducedMotionOptionProvider> provider, AnyHashable dataID) {
        return ReducedMotionOption(Dynamic{std::move(provider), std::move(dataID)});
    }

    static ReducedMotionOption standardMotion() { return specific(ReducedMotionMode::standardMotion); }
    static ReducedMotionOption reducedMotion() { return specific(ReducedMotionMode::reducedMotion); }
    // A new system provider; every such option carries the same data id (the provider's type).
    static ReducedMotionOption systemReducedMotionToggle();

    ReducedMotionMode currentReducedMotionMode() const;

    const std::variant<ReducedMotionMode, Dynamic>& value() const noexcept { return _value; }

    friend bool operator==(const ReducedMotionOption& a, const ReducedMotionOption& b);

private:
    explicit ReducedMotionOption(std::variant<ReducedMotionMode, Dynamic> value) : _value(std::move(value)) {}

    std::variant<ReducedMotionMode, Dynamic> _value;
};

} // namespace tavelo

// The mode of a specific option, or only the data id of a dynamic one.
template <>
struct std::hash<tavelo::ReducedMotionOption> {
    std::size_t operator()(const tavelo::ReducedMotionOption& option) const;
};
