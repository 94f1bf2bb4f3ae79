/*
 * Builds the package-loading error and its message. The text is put together once, at
 * construction, from the case name and, for a missing asset, the asset's name and the bundle's
 * path; the kind, name and bundle are also kept as fields.
 */
#include "tavelo/api/DotTaveloError.hpp"

#include <utility>

namespace tavelo {

namespace {

// The case and its payload, as a debugger prints them: assetNotFound(name: "a", bundle: "/dir").
std::string describe(DotTaveloError::Kind kind, const std::string& name, const Bundle* bundle) {
    std::string text(caseName(kind));
    if (kind == DotTaveloError::Kind::assetNotFound) {
        text += "(name: \"" + name + "\", bundle: ";
        // A null bundle prints as nil without quotes, which sets it apart from a path.
        text += bundle ? "\"" + bundle->bundlePath() + "\"" : std::string("nil");
        text += ")";
    }
    return text;
}

} // namespace

// The base class is initialised before the members, so describe reads name and bundle before they
// are moved from.
DotTaveloError::DotTaveloError(Kind kind, std::string name, std::shared_ptr<const Bundle> bundle)
    : std::runtime_error(describe(kind, name, bundle.get())), _kind(kind), _name(std::move(name)),
      _bundle(std::move(bundle)) {}

DotTaveloError DotTaveloError::assetNotFound(std::string name, std::shared_ptr<const Bundle> bundle) {
    return DotTaveloError(Kind::assetNotFound, std::move(name), std::move(bundle));
}

std::string_view caseName(DotTaveloError::Kind kind) {
    switch (kind) {
    case DotTaveloError::Kind::assetNotFound: return "assetNotFound";
    case DotTaveloError::Kind::noDataLoaded: return "noDataLoaded";
    case DotTaveloError::Kind::loadingFromAssetNotSupported: return "loadingFromAssetNotSupported";
    case DotTaveloError::Kind::invalidFileFormat: return "invalidFileFormat";
    case DotTaveloError::Kind::invalidData: return "invalidData";
    case DotTaveloError::Kind::animationNotAvailable: return "animationNotAvailable";
    }
    // Reached only by a raw value outside the listed cases.
    return "unknown";
}

} // namespace tavelo
