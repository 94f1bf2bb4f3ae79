#pragma once

#include "platform/foundation/Bundle.hpp"
#include "tavelo/dynamic/AnimationImageProvider.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tavelo {

// Images embedded in their asset's name or stored in an application bundle: in the search path
// (joined with the asset's directory, then alone) or, without one, in the asset's directory,
// then at the top of the bundle; last the bundle's named images. Names that would lead outside
// the bundle find nothing. A missing image is warned about through the shared logger.
class BundleImageProvider final : public AnimationImageProvider {
public:
    BundleImageProvider(std::shared_ptr<Bundle> bundle, std::optional<std::string> searchPath,
                        std::string contentsGravity = std::string(kCAGravityResize));

    const std::shared_ptr<Bundle>& bundle() const noexcept { return bundle_; }
    const std::optional<std::string>& searchPath() const noexcept { return searchPath_; }

    CGImageRef imageForAsset(const ImageAsset& asset) override;
    std::string contentsGravity(const ImageAsset&) override { return contentsGravity_; }

    // The same bundle object and search path; the gravity does not count.
    friend bool operator==(const BundleImageProvider& a, const BundleImageProvider& b) {
        return a.bundle_ == b.bundle_ && a.searchPath_ == b.searchPath_;
    }

private:
    std::shared_ptr<Bundle> bundle_;
    std::optional<std::string> searchPath_;
    std::string contentsGravity_;
};

} // namespace tavelo
