#pragma once

#include "platform/foundation/Bundle.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavelo {

// The errors of package loading. Only assetNotFound and noDataLoaded are raised by the library;
// the other cases exist for callers that report their own failures with them.
class DotTaveloError : public std::runtime_error {
public:
    enum class Kind {
        assetNotFound,
        noDataLoaded,
        loadingFromAssetNotSupported,
        invalidFileFormat,
        invalidData,
        animationNotAvailable,
    };

    // The bundle has no data asset of the name (the bundle may be absent).
    static DotTaveloError assetNotFound(std::string name, std::shared_ptr<const Bundle> bundle);
    static DotTaveloError noDataLoaded() { return DotTaveloError(Kind::noDataLoaded); }
    static DotTaveloError loadingFromAssetNotSupported() { return DotTaveloError(Kind::loadingFromAssetNotSupported); }
    static DotTaveloError invalidFileFormat() { return DotTaveloError(Kind::invalidFileFormat); }
    static DotTaveloError invalidData() { return DotTaveloError(Kind::invalidData); }
    static DotTaveloError animationNotAvailable() { return DotTaveloError(Kind::animationNotAvailable); }

    Kind kind() const noexcept { return _kind; }
    // The asset name and bundle of assetNotFound; empty and null for the other cases.
    const std::string& name() const noexcept { return _name; }
    const std::shared_ptr<const Bundle>& bundle() const noexcept { return _bundle; }

private:
    explicit DotTaveloError(Kind kind, std::string name = {}, std::shared_ptr<const Bundle> bundle = nullptr);

    Kind _kind;
    std::string _name;
    std::shared_ptr<const Bundle> _bundle;
};

// The case's name as written in the source ("assetNotFound").
std::string_view caseName(DotTaveloError::Kind kind);

} // namespace tavelo
