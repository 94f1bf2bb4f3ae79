#pragma once

#include "platform/foundation/URL.hpp"
#include "tavelo/dynamic/AnimationImageProvider.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tavelo {

// The decoded images of one package together may take this many pixels (4 bytes each); images
// beyond it are left out. Each image alone stays within kCGImageMaxPixels.
inline constexpr std::uint64_t kDotTaveloMaxImagePixels = 2 * kCGImageMaxPixels;

// The images of an unpacked package, all decoded when it is made: the folder is removed right
// after loading, so the provider never reads the disk again. Shared by every animation of the
// package; only read after it is made, so any thread may use it.
class DotTaveloImageProvider final : public AnimationImageProvider {
public:
    // Nothing when the folder lists nothing (missing, unreadable, empty or only hidden files).
    // Files that cannot be read or decoded, and sub-folders, are skipped.
    static std::shared_ptr<DotTaveloImageProvider> make(const URL& filepath,
                                                        std::uint64_t maxPixels = kDotTaveloMaxImagePixels);

    const URL& filepath() const noexcept { return filepath_; }
    // By file name (with its extension).
    const std::map<std::string, CGImageRef>& images() const noexcept { return images_; }

    // The image of a "data:" URL name, else the loaded file of that name; the asset's directory
    // is not used.
    CGImageRef imageForAsset(const ImageAsset& asset) override;

    friend bool operator==(const DotTaveloImageProvider& a, const DotTaveloImageProvider& b) {
        return a.filepath_ == b.filepath_;
    }

private:
    explicit DotTaveloImageProvider(URL filepath) : filepath_(std::move(filepath)) {}
    void loadImages(std::uint64_t maxPixels);

    URL filepath_;
    std::map<std::string, CGImageRef> images_;
};

} // namespace tavelo

template <>
struct std::hash<tavelo::DotTaveloImageProvider> {
    std::size_t operator()(const tavelo::DotTaveloImageProvider& provider) const noexcept {
        return std::hash<std::string>{}(provider.filepath().absoluteString());
    }
};
