#pragma once

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

// A named blob of a bundle's asset catalogue. On disk, the data asset named N of a bundle is the
// regular file "DataAssets/N" below the bundle's directory; a name may hold folders ("anims/intro"
// is "DataAssets/anims/intro"). Names follow the bundle's lookup rules: none reaches outside it.
class NSDataAsset {
public:
    // The folder below a bundle that holds its data assets.
    static constexpr std::string_view kDirectory = "DataAssets";
    // A data asset larger than this is not loaded: it is the largest document the JSON reader
    // takes (kMaxJSONBytes), so a larger asset could not be read anyway.
    static constexpr std::size_t kMaxBytes = std::size_t{512} << 20;

    // The asset, read whole; none when the bundle has no such asset, it cannot be read or it is
    // larger than kMaxBytes.
    static std::optional<NSDataAsset> make(std::string_view name, const Bundle& bundle);

    const std::string& name() const noexcept { return name_; }
    const Data& data() const& noexcept { return data_; }
    Data data() && noexcept { return std::move(data_); }

private:
    NSDataAsset(std::string name, Data data) : name_(std::move(name)), data_(std::move(data)) {}

    std::string name_;
    Data data_;
};

} // namespace tavelo
