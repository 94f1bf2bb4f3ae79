#pragma once

#include "platform/foundation/Data.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavelo {

// Why a file's contents could not be read; what() is the localized description.
class FileReadError : public std::runtime_error {
public:
    enum class Kind { noSuchFile, notReadable, tooLarge };

    FileReadError(Kind kind, std::string path, std::string message)
        : std::runtime_error(std::move(message)), kind_(kind), path_(std::move(path)) {}

    Kind kind() const noexcept { return kind_; }
    const std::string& path() const noexcept { return path_; }

private:
    Kind kind_;
    std::string path_;
};

// The whole contents of the regular file at `path` (Data(contentsOf:) of a file URL). Throws
// FileReadError when there is no such file, it cannot be read (a directory, no permission), or
// it holds more than `maxBytes`, which is checked before anything is read.
Data contentsOfFile(std::string_view path, std::size_t maxBytes);

} // namespace tavelo
