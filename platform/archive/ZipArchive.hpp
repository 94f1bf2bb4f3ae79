#pragma once

#include "platform/foundation/Data.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// libzip trusts the archive's headers; these bound what an archive may make us read or write.
// A package holds a manifest, some documents and their images: 10,000 entries is far more, and
// bounds the work of listing them.
inline constexpr std::size_t kZipMaxEntries = 10000;
// An entry is read whole into memory: the largest document or image, with room to spare.
inline constexpr std::uint64_t kZipMaxEntryBytes = std::uint64_t{256} << 20;
// All entries together: a few of the largest entries.
inline constexpr std::uint64_t kZipMaxTotalBytes = std::uint64_t{1} << 30;
// Uncompressed bytes per compressed byte; DEFLATE reaches about 1000 on runs of one byte.
inline constexpr std::uint64_t kZipMaxCompressionRatio = 100;
// Entries up to this size may compress as well as they like: small runs are no bomb.
inline constexpr std::uint64_t kZipRatioExemptBytes = std::uint64_t{1} << 20;

struct ZipLimits {
    std::size_t maxEntries = kZipMaxEntries;
    std::uint64_t maxEntryBytes = kZipMaxEntryBytes;
    std::uint64_t maxTotalBytes = kZipMaxTotalBytes;
    std::uint64_t maxCompressionRatio = kZipMaxCompressionRatio;
    std::uint64_t ratioExemptBytes = kZipRatioExemptBytes;
};

class ZipArchiveError : public std::runtime_error {
public:
    enum class Kind {
        notAnArchive,     // no ZIP structure found, or libzip refused to open it
        damaged,          // inconsistent headers, bad compressed data, a read failure
        checksumMismatch, // an entry's bytes do not match its CRC-32
        sizeMismatch,     // an entry holds more or fewer bytes than it declares
        tooManyEntries,
        entryTooLarge,
        archiveTooLarge,
        compressionRatio,
        unsafeName,       // absolute, "..", backslash, drive letter, NUL or empty
        duplicateName,    // two entries with the same name once normalised
        link,             // an entry stored as a symbolic link
        unsupported,      // encryption or a compression method libzip cannot read
        writeFailed,      // the extracted file could not be created or written
    };

    ZipArchiveError(Kind kind, std::string entryName, const std::string& detail);

    Kind kind() const noexcept { return kind_; }
    // The entry's name as stored; empty for faults of the whole archive.
    const std::string& entryName() const noexcept { return entryName_; }

private:
    Kind kind_;
    std::string entryName_;
};

struct ZipEntry {
    std::uint64_t index = 0;
    std::string storedName;
    // The normalised relative path ("images/a.png"): "." and empty components dropped.
    std::string name;
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    std::uint32_t crc = 0;
};

// A read-only ZIP archive. Opening checks every entry's name, size, compression ratio and kind,
// so an archive that breaks a rule is refused before anything is read from it; checksums and
// true sizes are checked while reading. Not safe to share between threads.
class ZipArchive {
public:
    static ZipArchive open(const std::filesystem::path& file, const ZipLimits& limits = ZipLimits());
    static ZipArchive open(Data bytes, const ZipLimits& limits = ZipLimits());

    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    // In archive order.
    const std::vector<ZipEntry>& entries() const noexcept { return entries_; }
    const ZipEntry* entry(std::string_view name) const;

    // The entry's bytes, checked against its size and CRC-32.
    Data contents(const ZipEntry& entry) const;

    // Writes every entry under its normalised name into the existing folder, creating
    // intermediate folders. Never replaces a file and never passes through a link. On a failure
    // what was written so far stays: the caller owns the folder.
    void extractAll(const std::filesystem::path& folder) const;

    // The relative path an entry name stands for, or none when it would leave its folder.
    static std::optional<std::string> normalisedName(std::string_view storedName);

private:
    struct Handle;
    ZipArchive(std::unique_ptr<Handle> handle, const ZipLimits& limits);

    template <class Sink>
    void read(const ZipEntry& entry, Sink&& sink) const;

    std::unique_ptr<Handle> handle_;
    std::vector<ZipEntry> entries_;
};

} // namespace tavelo
