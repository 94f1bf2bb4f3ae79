#pragma once

#include "platform/foundation/URL.hpp"
#include "tavelo/dynamic/AnimationImageProvider.hpp"

#include <string>
#include <string_view>

namespace tavelo {

// Images embedded in their asset's name or stored in a directory on disk: the asset's name in
// the directory, then in the asset's directory below it. Names and directories that would lead
// outside the directory (absolute, with a ".." component, or through a link) find nothing. A
// missing image is warned about through the shared logger; a file that is not an image is not.
class FilepathImageProvider final : public AnimationImageProvider {
public:
    // A path text becomes a file URL; a URL is kept as it is.
    explicit FilepathImageProvider(std::string_view filepath,
                                   std::string contentsGravity = std::string(kCAGravityResize));
    explicit FilepathImageProvider(URL filepath, std::string contentsGravity = std::string(kCAGravityResize));

    const URL& filepath() const noexcept { return filepath_; }

    CGImageRef imageForAsset(const ImageAsset& asset) override;
    std::string contentsGravity(const ImageAsset&) override { return contentsGravity_; }

    // The same file URL; the gravity does not count.
    friend bool operator==(const FilepathImageProvider& a, const FilepathImageProvider& b) {
        return a.filepath_ == b.filepath_;
    }

private:
    URL filepath_;
    std::string contentsGravity_;
};

} // namespace tavelo
