/*
 * Dispatches on the URL scheme: the payload of a "data:" URL is decoded in memory, a file URL is
 * read whole, and other schemes give none.
 */
#include "platform/foundation/Data.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/foundation/DataURL.hpp"
#include "platform/foundation/URL.hpp"

namespace tavelo {

std::optional<Data> loadData(const URL& url) {
    if (url.scheme() == "data") {
        auto parsed = DataURL::parse(url.absoluteString());
        if (!parsed) return std::nullopt;
        return std::move(parsed->data);
    }
    if (!url.isFileURL()) return std::nullopt;
    std::error_code error;
    // Missing paths, directories and failed status checks all give none here.
    if (!std::filesystem::is_regular_file(url.path(), error)) return std::nullopt;
    std::ifstream file(url.path(), std::ios::binary);
    if (!file) return std::nullopt;
    Data bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return std::nullopt;
    return bytes;
}

} // namespace tavelo
