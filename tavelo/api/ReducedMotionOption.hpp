#pragma once

#include "tavelo/api/AnyHashable.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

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

    static ReducedMotionOption specific(ReducedMotionMode mode) { return ReducedMotionOption(mode, nullptr); }
    // The provider is required (not null).
    static ReducedMotionOption dynamic(std::shared_ptr<const ReducedMotionOptionProvider> provider, AnyHashable dataID) {
        return ReducedMotionOption(ReducedMotionMode::standardMotion,
                                   std::make_shared<const Dynamic>(Dynamic{std::move(provider), std::move(dataID)}));
    }

    static ReducedMotionOption standardMotion() { return specific(ReducedMotionMode::standardMotion); }
    static ReducedMotionOption reducedMotion() { return specific(ReducedMotionMode::reducedMotion); }
    // A new system provider; every such option carries the same data id (the provider's type).
    static ReducedMotionOption systemReducedMotionToggle();

    ReducedMotionMode currentReducedMotionMode() const;

    // The mode of a specific option; none for a dynamic one.
    std::optional<ReducedMotionMode> specificMode() const noexcept {
        return _dynamic ? std::nullopt : std::optional<ReducedMotionMode>(_mode);
    }
    // The provider and data id of a dynamic option; null for a specific one.
    const Dynamic* dynamicValue() const noexcept { return _dynamic.get(); }

    friend bool operator==(const ReducedMotionOption& a, const ReducedMotionOption& b);

private:
    ReducedMotionOption(ReducedMotionMode mode, std::shared_ptr<const Dynamic> dynamic)
        : _mode(mode), _dynamic(std::move(dynamic)) {}

    ReducedMotionMode _mode;
    std::shared_ptr<const Dynamic> _dynamic;
};

} // namespace tavelo

// The mode of a specific option, or only the data id of a dynamic one.
template <>
struct std::hash<tavelo::ReducedMotionOption> {
    std::size_t operator()(const tavelo::ReducedMotionOption& option) const;
};
