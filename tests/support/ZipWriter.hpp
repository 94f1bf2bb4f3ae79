#pragma once

#include "platform/foundation/Data.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo::test {

// One entry of an archive written by libzip's writer. A name ending in "/" is a folder.
struct ZipEntrySpec {
    std::string name;
    std::string contents;
    bool deflate = true;
    // Unix mode bits (S_IFLNK | 0777 makes a link whose target is the contents).
    std::optional<std::uint32_t> unixMode = std::nullopt;
};

Data makeZip(const std::vector<ZipEntrySpec>& entries);

// The header fields of one entry that tests corrupt; each is patched in the entry's local header
// and in its central directory record alike, so the archive stays consistent and only the
// reader's own checks can catch the lie.
enum class ZipField { crc, compressedSize, size };
void patchEntryField(Data& archive, std::string_view entryName, ZipField field, std::uint32_t value);

// Replaces every occurrence of `from` by `to` (same length) in the archive's bytes.
void patchBytes(Data& archive, std::string_view from, std::string_view to);

// Every path below `root`, relative to it, sorted: for checking that nothing else was written.
std::vector<std::string> listTree(const std::filesystem::path& root);

} // namespace tavelo::test
