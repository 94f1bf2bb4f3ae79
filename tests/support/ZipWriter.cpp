/*
 * Builds zip archives for tests and then falsifies them on purpose. makeZip() lets libzip write
 * the entries to a temporary file and returns its bytes; patchEntryField() and patchBytes() edit
 * such bytes in place without recomputing anything that depends on them. Both throw when they find
 * nothing to patch, so a test cannot go on with an intact archive by mistake. listTree() lists
 * what lies below a folder, sorted for comparison.
 */
#include "support/ZipWriter.hpp"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

namespace tavelo::test {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;

std::uint32_t read32(const Data& bytes, std::size_t at) {
    // Little-endian: the bytes 50 4b 03 04 read as 0x04034b50. The top byte is widened first, as a
    // value of 0x80 or more shifted by 24 does not fit a signed int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t read16(const Data& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void write32(Data& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

Data makeZip(const std::vector<ZipEntrySpec>& entries) {
    const fs::path path = fs::temp_directory_path() / ("tavelo-zipwriter-" + std::to_string(::getpid()) + ".zip");
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) throw std::runtime_error("zip_open failed");
    for (const ZipEntrySpec& item : entries) {
        zip_int64_t index;
        if (item.name.ends_with('/')) {
            index = zip_dir_add(zip, item.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The 0 leaves the buffer with the caller, and libzip reads it only in zip_close(), so
            // the entries must stay alive until then.
            zip_source_t* source = zip_source_buffer(zip, item.contents.data(), item.contents.size(), 0);
            index = zip_file_add(zip, item.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) zip_source_free(source);
        }
        if (index < 0) throw std::runtime_error("cannot add " + item.name + ": " + zip_strerror(zip));
        const auto entry = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(zip, entry, item.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        // Unix attributes keep the mode in the upper 16 bits: a link's 0120777 is 0xA1FF and
        // becomes 0xA1FF0000.
        if (item.unixMode) zip_file_set_external_attributes(zip, entry, 0, ZIP_OPSYS_UNIX, *item.unixMode << 16);
    }
    if (zip_close(zip) != 0) throw std::runtime_error(std::string("zip_close failed: ") + zip_strerror(zip));
    std::ifstream file(path, std::ios::binary);
    Data bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    fs::remove(path);
    return bytes;
}

void patchEntryField(Data& archive, std::string_view entryName, ZipField field, std::uint32_t value) {
    int patched = 0;
    // Looks for signatures at each byte offset; the bound of 46, the central header's fixed
    // length, keeps the fixed-field reads of both header kinds in range.
    for (std::size_t at = 0; at + 46 <= archive.size(); ++at) {
        const std::uint32_t signature = read32(archive, at);
        std::size_t nameLengthAt, nameAt, fieldAt;
        // Both headers hold CRC, compressed size and size in a row, four bytes each: size lies at
        // 14 + 8 = 22 in a local header and at 16 + 8 = 24 in a central one.
        const std::size_t offset = field == ZipField::crc ? 0 : field == ZipField::compressedSize ? 4 : 8;
        if (signature == kLocalHeader) {
            nameLengthAt = at + 26;
            nameAt = at + 30;
            fieldAt = at + 14 + offset;
        } else if (signature == kCentralHeader) {
            nameLengthAt = at + 28;
            nameAt = at + 46;
            fieldAt = at + 16 + offset;
        } else {
            continue;
        }
        const std::size_t length = read16(archive, nameLengthAt);
        if (nameAt + length > archive.size()) continue;
        if (std::string_view(reinterpret_cast<const char*>(archive.data() + nameAt), length) != entryName) continue;
        write32(archive, fieldAt, value);
        ++patched;
    }
    // One local and one central header must match; a throw here leaves any bytes already patched
    // changed.
    if (patched != 2) throw std::runtime_error("entry headers not found: " + std::string(entryName));
}

void patchBytes(Data& archive, std::string_view from, std::string_view to) {
    if (from.size() != to.size()) throw std::invalid_argument("patchBytes needs equal lengths");
    auto at = archive.begin();
    int patched = 0;
    while ((at = std::search(at, archive.end(), from.begin(), from.end())) != archive.end()) {
        std::copy(to.begin(), to.end(), at);
        // Steps over the replacement, so text just written is not matched again.
        at += static_cast<std::ptrdiff_t>(to.size());
        ++patched;
    }
    if (patched == 0) throw std::runtime_error("bytes not found: " + std::string(from));
}

std::vector<std::string> listTree(const fs::path& root) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        paths.push_back(fs::relative(entry.path(), root).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace tavelo::test
