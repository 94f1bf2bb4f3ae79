/*
 * Lists a folder, turning a FileError into an empty list, so callers see failure and emptiness
 * alike.
 */
#include "tavelo/packages/URL+DirectoryContents.hpp"

#include "platform/foundation/FileManager.hpp"

namespace tavelo {

std::vector<URL> directoryContents(const URL& folder) {
    try {
        return FileManager::defaultManager().contentsOfDirectory(folder, true);
    } catch (const FileError&) {
        return {};
    }
}

} // namespace tavelo
