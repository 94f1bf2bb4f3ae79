#pragma once

#include "platform/foundation/Bundle.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tavelo {

// Where an animation of an application bundle lives: its name, an optional subdirectory and the
// bundle. Nothing is loaded here; a compatible view loads it when it receives the description.
class CompatibleAnimation {
public:
    CompatibleAnimation(std::string name, std::optional<std::string> subdirectory, std::shared_ptr<const Bundle> bundle)
        : name_(std::move(name)), subdirectory_(std::move(subdirectory)), bundle_(std::move(bundle)) {}

    // The name in the main bundle, without a subdirectory.
    static std::shared_ptr<const CompatibleAnimation> named(std::string name) {
        return std::make_shared<const CompatibleAnimation>(std::move(name), std::nullopt, Bundle::main());
    }

    const std::string& name() const noexcept { return name_; }
    const std::optional<std::string>& subdirectory() const noexcept { return subdirectory_; }
    const std::shared_ptr<const Bundle>& bundle() const noexcept { return bundle_; }

private:
    const std::string name_;
    const std::optional<std::string> subdirectory_;
    const std::shared_ptr<const Bundle> bundle_;
};

} // namespace tavelo
