/*
 * Loads a regular file into memory in one read, after checking existence, type and size in that
 * order, so nothing is allocated for a file that is refused. Each check that fails throws a
 * FileReadError with the full path, while its message names just the last path component.
 */
#include "platform/foundation/FileReadError.hpp"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace tavelo {

Data contentsOfFile(std::string_view path, std::size_t maxBytes) {
    const fs::path file(path);
    const std::string quoted = "The file \"" + file.filename().string() + "\" ";
    std::error_code error;
    // Follows symbolic links: a link to a regular file passes, and a dangling one counts as
    // missing.
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) {
        throw FileReadError(FileReadError::Kind::noSuchFile, std::string(path),
                            quoted + "couldn't be opened because there is no such file.");
    }
    if (!fs::is_regular_file(status)) {
        throw FileReadError(FileReadError::Kind::notReadable, std::string(path),
                            quoted + "couldn't be opened because it is not a regular file.");
    }
    const auto size = fs::file_size(file, error);
    if (error) throw FileReadError(FileReadError::Kind::notReadable, std::string(path), quoted + "couldn't be opened: " + error.message());
    if (size > maxBytes) {
        throw FileReadError(FileReadError::Kind::tooLarge, std::string(path),
                            quoted + "is larger than " + std::to_string(maxBytes) + " bytes.");
    }
    std::ifstream stream(file, std::ios::binary);
    Data bytes(size);
    // A read that ends before size bytes fails too, so a file that shrinks after the size check
    // throws; an empty file succeeds.
    if (!stream || !stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        throw FileReadError(FileReadError::Kind::notReadable, std::string(path),
                            quoted + "couldn't be opened because you don't have permission to view it.");
    }
    return bytes;
}

} // namespace tavelo
