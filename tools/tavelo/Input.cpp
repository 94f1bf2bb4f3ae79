/*
 * Turns a FILE operand into its bytes and tells packages from documents by how those bytes begin.
 * readInput sends standard input and files that are not regular, whose length is not known, to
 * readStream; a regular file is read in one go after its size is checked.
 */
#include "tools/tavelo/Input.hpp"

#include <filesystem>
#include <fstream>

namespace tavelo::tool {

namespace {

constexpr std::size_t kReadChunkBytes = std::size_t{64} << 10;

std::string tooLarge(std::size_t limit) { return "larger than " + std::to_string(limit) + " bytes"; }

// Reads to the end of a stream whose size is not known beforehand.
std::optional<std::string> readStream(std::istream& stream, std::size_t limit, std::string& problem) {
    std::string text;
    while (stream) {
        const std::size_t start = text.size();
        // The text grows by a whole chunk before the read and is cut back to what arrived, so no
        // padding stays. A short last read sets eofbit and failbit, which ends the loop.
        text.resize(start + kReadChunkBytes);
        stream.read(text.data() + start, static_cast<std::streamsize>(kReadChunkBytes));
        text.resize(start + static_cast<std::size_t>(stream.gcount()));
        if (text.size() > limit) {
            problem = tooLarge(limit);
            return std::nullopt;
        }
    }
    // Reaching the end also sets failbit, so only badbit tells a real read error.
    if (stream.bad()) {
        problem = "cannot be read";
        return std::nullopt;
    }
    return text;
}

} // namespace

std::optional<std::string> readInput(std::string_view path, std::istream& standardInput, std::size_t limit,
                                     std::string& problem) {
    if (path == "-") return readStream(standardInput, limit, problem);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        problem = error.message();
        return std::nullopt;
    }
    if (std::filesystem::is_directory(status)) {
        problem = "is a directory";
        return std::nullopt;
    }
    std::ifstream file{std::string(path), std::ios::binary};
    if (!file) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) return readStream(file, limit, problem);
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        problem = error.message();
        return std::nullopt;
    }
    if (size > limit) {
        problem = tooLarge(limit);
        return std::nullopt;
    }
    std::string text(size, '\0');
    // Fewer bytes than the size promised, as when the file shrinks meanwhile, count as a failure.
    if (!file.read(text.data(), static_cast<std::streamsize>(size))) {
        problem = "cannot be read";
        return std::nullopt;
    }
    return text;
}

bool isPackage(std::string_view bytes) {
    return bytes.starts_with(std::string_view("PK\x03\x04", 4)) || bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

} // namespace tavelo::tool
