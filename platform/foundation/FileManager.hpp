#pragma once

#include "platform/foundation/Data.hpp"
#include "platform/foundation/URL.hpp"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// A failed file operation: the operation, the path and the system's reason.
class FileError : public std::runtime_error {
public:
    FileError(std::string_view operation, std::string path, int code);

    const std::string& path() const noexcept { return path_; }
    int code() const noexcept { return code_; } // an errno value

private:
    std::string path_;
    int code_;
};

// The file operations of the platform's file manager that the library uses, on file URLs
// (contentsOfFile reads files).
// Failures throw FileError. Links are never followed by removal.
class FileManager {
public:
    static FileManager& defaultManager();

    // TMPDIR when set, else /tmp, as a directory URL.
    URL temporaryDirectory() const;

    void createDirectory(const URL& url, bool withIntermediateDirectories) const;
    // A new, empty folder inside `parent` whose name is `prefix` followed by characters that no
    // other folder made this way has at the same time.
    URL createUniqueDirectory(const URL& parent, std::string_view prefix) const;
    // Removes a file, or a folder with everything inside it.
    void removeItem(const URL& url) const;
    // The items directly inside the folder, by name; hidden ones (a leading ".") left out on request.
    std::vector<URL> contentsOfDirectory(const URL& url, bool skipsHiddenFiles) const;

    // Writes the bytes, replacing a file that is there.
    void write(std::span<const std::uint8_t> bytes, const URL& url) const;

private:
    FileManager() = default;
};

} // namespace tavelo
