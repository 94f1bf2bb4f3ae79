/*
 * Carries out file operations on file URLs through std::filesystem, streams and mkdtemp. Each
 * operation first turns its URL into a local path, then collects failures as error codes and
 * throws them as one FileError with the operation, the path and an errno value. The manager holds
 * no state of its own, so calls depend only on their arguments, the environment and the disk.
 */
#include "platform/foundation/FileManager.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace tavelo {

namespace {

// Other schemes are refused with EINVAL before the disk is touched.
fs::path localPath(const URL& url, std::string_view operation) {
    if (!url.isFileURL()) throw FileError(operation, url.absoluteString(), EINVAL);
    return fs::path(url.path());
}

} // namespace

// The message is built before path is moved into its field, as the base class is initialised
// first.
FileError::FileError(std::string_view operation, std::string path, int code)
    : std::runtime_error(std::string(operation) + " " + path + ": " + std::strerror(code)),
      path_(std::move(path)), code_(code) {}

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

URL FileManager::temporaryDirectory() const {
    // A TMPDIR that is set but empty counts as unset.
    const char* variable = std::getenv("TMPDIR");
    return URL::fileURL(variable && *variable ? variable : "/tmp", true);
}

void FileManager::createDirectory(const URL& url, bool withIntermediateDirectories) const {
    const fs::path path = localPath(url, "create directory");
    std::error_code error;
    if (withIntermediateDirectories) {
        fs::create_directories(path, error);
        // An existing folder is a success here, but something else at the path must be reported as
        // a failure.
        if (!error && !fs::is_directory(path, error)) error = std::make_error_code(std::errc::not_a_directory);
    } else if (!fs::create_directory(path, error) && !error) {
        // create_directory gives false without an error when the folder already exists; without
        // intermediates that is a failure.
        error = std::make_error_code(std::errc::file_exists);
    }
    if (error) throw FileError("create directory", path.string(), error.value());
}

URL FileManager::createUniqueDirectory(const URL& parent, std::string_view prefix) const {
    // mkdtemp replaces the six X in place and creates the folder in the same step, so pattern
    // holds the final name afterwards. The parent must already exist.
    std::string pattern = (localPath(parent, "create directory") / std::string(prefix)).string() + "XXXXXX";
    if (!::mkdtemp(pattern.data())) throw FileError("create directory", pattern, errno);
    return URL::fileURL(pattern, true);
}

void FileManager::removeItem(const URL& url) const {
    const fs::path path = localPath(url, "remove");
    std::error_code error;
    // remove_all counts what it removed, 3 for a folder with two files, and treats a missing path
    // as 0 without an error.
    if (fs::remove_all(path, error) == 0 && !error) error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error) throw FileError("remove", path.string(), error.value());
}

std::vector<URL> FileManager::contentsOfDirectory(const URL& url, bool skipsHiddenFiles) const {
    const fs::path path = localPath(url, "list");
    std::error_code error;
    std::vector<std::pair<std::string, bool>> names;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (skipsHiddenFiles && name.starts_with('.')) continue;
        // Kept apart from the loop's error, so an item whose type cannot be read, such as a
        // dangling link, is listed as no directory and does not end the listing.
        std::error_code kind;
        names.emplace_back(std::move(name), it->is_directory(kind));
    }
    // A failed step also ends the loop, so this check keeps a partial list from being returned.
    if (error) throw FileError("list", path.string(), error.value());
    // Directory order is unspecified. Names compare byte by byte: "B" comes before "a", and
    // "file10" before "file2".
    std::sort(names.begin(), names.end());
    const URL folder = URL::fileURL(path.string(), true);
    std::vector<URL> contents;
    contents.reserve(names.size());
    for (const auto& [name, isDirectory] : names) contents.push_back(folder.appendingPathComponent(name, isDirectory));
    return contents;
}

void FileManager::write(std::span<const std::uint8_t> bytes, const URL& url) const {
    const fs::path path = localPath(url, "write");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw FileError("write", path.string(), errno ? errno : EACCES);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a full disk may show only now; the stream is checked
    // after it.
    file.close();
    if (!file) throw FileError("write", path.string(), EIO);
}

} // namespace tavelo
