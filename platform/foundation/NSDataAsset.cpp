/*
 * Resolves a name to a path in the bundle and reads that file whole, turning a missing path or a
 * FileReadError into nullopt; other exceptions reach the caller.
 */
#include "platform/foundation/NSDataAsset.hpp"

#include "platform/foundation/FileReadError.hpp"

namespace tavelo {

std::optional<NSDataAsset> NSDataAsset::make(std::string_view name, const Bundle& bundle) {
    const std::optional<std::string> path = bundle.path(name, std::nullopt, kDirectory);
    if (!path) return std::nullopt;
    try {
        return NSDataAsset(std::string(name), contentsOfFile(*path, kMaxBytes));
    } catch (const FileReadError&) {
        return std::nullopt;
    }
}

} // namespace tavelo
