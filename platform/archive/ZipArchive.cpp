/*
 * Opens a ZIP archive through libzip, from a file or from bytes in memory, and reads or extracts
 * its entries within given limits. Both ways of opening wrap the libzip archive in a Handle and
 * pass it to the private constructor, which checks each header before listing the entry and throws
 * at the first broken rule. Reading into memory and extracting to disk share one chunked loop that
 * holds an entry to its declared size. Failures from libzip and from the file system all leave as
 * ZipArchiveError, with the entry's stored name where one is known.
 */
#include "platform/archive/ZipArchive.hpp"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tavelo {

namespace {

// Size of the stack buffer in read. Extraction passes on one chunk at a time, so it never holds a
// whole entry in memory.
constexpr std::size_t kReadChunkBytes = 64 * 1024;

// For "a.png" and "encrypted" the text is: entry "a.png": encrypted. An empty name marks a fault
// of the whole archive and leaves the detail alone.
std::string describe(const std::string& entryName, const std::string& detail) {
    return entryName.empty() ? detail : "entry \"" + entryName + "\": " + detail;
}

// Codes not listed here, read failures among them, count as damaged.
ZipArchiveError::Kind kindOf(int code) {
    switch (code) {
    case ZIP_ER_NOZIP: return ZipArchiveError::Kind::notAnArchive;
    case ZIP_ER_CRC: return ZipArchiveError::Kind::checksumMismatch;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP: return ZipArchiveError::Kind::unsupported;
    default: return ZipArchiveError::Kind::damaged;
    }
}

[[noreturn]] void throwLibzipCode(int code, int systemCode, const std::string& entryName) {
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, code, systemCode);
    // Copied into a string first, because the text belongs to the error object and goes away with
    // zip_error_fini.
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw ZipArchiveError(kindOf(code), entryName, text);
}

// The error libzip keeps (an archive's or a file's) stays libzip's to release.
[[noreturn]] void throwLibzip(const zip_error_t* error, const std::string& entryName) {
    throwLibzipCode(zip_error_code_zip(error), zip_error_code_system(error), entryName);
}

// A POSIX file descriptor closed on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() {
        // The descriptor is negative after a failed open or after release, and then there is
        // nothing to close.
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const noexcept { return fd_; }
    int release() noexcept { return std::exchange(fd_, -1); }

private:
    int fd_;
};

[[noreturn]] void throwWrite(const std::string& entryName, const fs::path& path, int error) {
    throw ZipArchiveError(ZipArchiveError::Kind::writeFailed, entryName,
                          path.string() + ": " + std::strerror(error));
}

// Creates the folders of `relative` below `folder` one by one, refusing any component that is a
// link or not a folder, so nothing is ever written through a link.
fs::path makeFolders(const fs::path& folder, const fs::path& relative, const std::string& entryName) {
    // For "images/a" below "out" the loop checks "out/images", then "out/images/a". An empty
    // relative path, as for a file at the top level, returns the folder unchanged.
    fs::path current = folder;
    for (const fs::path& component : relative) {
        current /= component;
        std::error_code error;
        // symlink_status describes the link itself; status would follow it and report its target.
        const fs::file_status status = fs::symlink_status(current, error);
        // Tested before the error code, since a missing path may set that code too.
        if (status.type() == fs::file_type::not_found) {
            if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST) throwWrite(entryName, current, errno);
            continue;
        }
        if (error) throwWrite(entryName, current, error.value());
        if (status.type() == fs::file_type::symlink) {
            throw ZipArchiveError(ZipArchiveError::Kind::link, entryName, current.string() + " is a link");
        }
        if (status.type() != fs::file_type::directory) throwWrite(entryName, current, ENOTDIR);
    }
    return current;
}

} // namespace

// The base class is initialised first, so describe reads the name before it is moved into the
// member.
ZipArchiveError::ZipArchiveError(Kind kind, std::string entryName, const std::string& detail)
    : std::runtime_error(describe(entryName, detail)), kind_(kind), entryName_(std::move(entryName)) {}

struct ZipArchive::Handle {
    zip_t* zip = nullptr;
    Data bytes; // the memory an archive opened from bytes reads; outlives `zip`

    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // The archive was opened only for reading, so it is discarded with nothing to write back. This
    // body runs before the members are destroyed, so the bytes are still there while libzip lets
    // go of them.
    ~Handle() {
        if (zip) zip_discard(zip);
    }
};

ZipArchive ZipArchive::open(const fs::path& file, const ZipLimits& limits) {
    auto handle = std::make_unique<Handle>();
    int code = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks and makes opening fail when they
    // do.
    handle->zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!handle->zip) throwLibzipCode(code, 0, "");
    return ZipArchive(std::move(handle), limits);
}

ZipArchive ZipArchive::open(Data bytes, const ZipLimits& limits) {
    auto handle = std::make_unique<Handle>();
    // Moved into the handle before the pointer is taken. The handle stays at one heap address, so
    // moving the ZipArchive leaves libzip's pointer valid.
    handle->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    // The zero tells libzip not to free the buffer, which the handle owns.
    zip_source_t* source = zip_source_buffer_create(handle->bytes.data(), handle->bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw ZipArchiveError(ZipArchiveError::Kind::damaged, "", "no memory source");
    }
    handle->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!handle->zip) {
        // libzip takes over the source only when opening succeeds, so on failure it must be freed
        // here.
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        const int systemCode = zip_error_code_system(&error);
        zip_error_fini(&error);
        throwLibzipCode(code, systemCode, "");
    }
    zip_error_fini(&error);
    return ZipArchive(std::move(handle), limits);
}

ZipArchive::ZipArchive(std::unique_ptr<Handle> handle, const ZipLimits& limits) : handle_(std::move(handle)) {
    const zip_int64_t count = zip_get_num_entries(handle_->zip, 0);
    if (count < 0) throw ZipArchiveError(ZipArchiveError::Kind::damaged, "", "no entry count");
    // Checked before the reserve and the loop, so the archive's own count can't set the amount of
    // work.
    if (static_cast<std::uint64_t>(count) > limits.maxEntries) {
        throw ZipArchiveError(ZipArchiveError::Kind::tooManyEntries, "",
                              std::to_string(count) + " entries, more than " + std::to_string(limits.maxEntries));
    }
    entries_.reserve(static_cast<std::size_t>(count));
    // Holds normalised names, so "a/b" and "a//b" collide, as do a file "a" and a folder "a/".
    std::unordered_set<std::string> names;
    std::uint64_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(handle_->zip, index, 0, &stat) != 0) throwLibzip(zip_get_error(handle_->zip), "");
        const std::string stored = (stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : "";
        // Does not return, and the lines below rely on that: the name is dereferenced right after
        // its check.
        const auto fail = [&](ZipArchiveError::Kind kind, const std::string& detail) {
            throw ZipArchiveError(kind, stored, detail);
        };
        std::optional<std::string> name = normalisedName(stored);
        if (!name) fail(ZipArchiveError::Kind::unsafeName, "the name leaves the archive's folder");
        if (!names.insert(*name).second) fail(ZipArchiveError::Kind::duplicateName, "a second entry named " + *name);
        // libzip flags which fields it filled in. The checks below and the listed entry need all
        // of these.
        const std::uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                                     ZIP_STAT_ENCRYPTION_METHOD;
        if ((stat.valid & needed) != needed) fail(ZipArchiveError::Kind::damaged, "incomplete header");
        if (stat.encryption_method != ZIP_EM_NONE) fail(ZipArchiveError::Kind::unsupported, "encrypted");
        if (!zip_compression_method_supported(stat.comp_method, 0)) {
            fail(ZipArchiveError::Kind::unsupported, "compression method " + std::to_string(stat.comp_method));
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // For archives made on Unix the upper 16 bits hold the file mode. Attributes 0xA1FF0000
        // give 0xA1FF, whose type bits 0xA000 mean a symbolic link.
        if (zip_file_get_external_attributes(handle_->zip, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK) {
            fail(ZipArchiveError::Kind::link, "a symbolic link");
        }
        // Taken from the stored name, because normalising drops the trailing slash.
        const bool isDirectory = stored.ends_with('/');
        if (isDirectory && stat.size != 0) fail(ZipArchiveError::Kind::damaged, "a folder with contents");
        if (stat.size > limits.maxEntryBytes) {
            fail(ZipArchiveError::Kind::entryTooLarge,
                 std::to_string(stat.size) + " bytes, more than " + std::to_string(limits.maxEntryBytes));
        }
        total += stat.size; // cannot wrap: each term is at most maxEntryBytes and count is bounded
        if (total > limits.maxTotalBytes) {
            fail(ZipArchiveError::Kind::archiveTooLarge,
                 "the entries hold more than " + std::to_string(limits.maxTotalBytes) + " bytes");
        }
        // The division rounds down and reaching the limit is enough to fail: with a limit of 100,
        // 200 MiB from 2 MiB is refused, while 200 MiB from 3 MiB gives 66 and passes. The floor
        // of 1 avoids dividing by zero when the compressed size is 0.
        if (stat.size > limits.ratioExemptBytes &&
            stat.size / std::max<std::uint64_t>(stat.comp_size, 1) >= limits.maxCompressionRatio) {
            fail(ZipArchiveError::Kind::compressionRatio,
                 std::to_string(stat.size) + " bytes from " + std::to_string(stat.comp_size) + " compressed");
        }
        entries_.push_back(ZipEntry{index, stored, std::move(*name), isDirectory, stat.size, stat.comp_size,
                                    stat.crc});
    }
}

// Defaulted here, where Handle is complete, because unique_ptr needs the full type to delete it.
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

// A linear search by exact normalised name, so a folder is found without its trailing slash. The
// pointer leads into this archive's own list and must not outlive it.
const ZipEntry* ZipArchive::entry(std::string_view name) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const ZipEntry& entry) { return entry.name == name; });
    return found == entries_.end() ? nullptr : &*found;
}

std::optional<std::string> ZipArchive::normalisedName(std::string_view stored) {
    if (stored.empty() || stored.front() == '/') return std::nullopt;
    // The length is explicit because the second character is a NUL, which would otherwise end the
    // literal.
    if (stored.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return std::nullopt;
    if (stored.size() >= 2 && std::isalpha(static_cast<unsigned char>(stored[0])) && stored[1] == ':') {
        return std::nullopt;
    }
    std::string name;
    std::size_t start = 0;
    // "./images//a.png" splits into ".", "images", an empty part and "a.png", and becomes
    // "images/a.png". After a trailing slash, start equals the size and one last empty part is
    // dropped.
    while (start <= stored.size()) {
        std::size_t end = stored.find('/', start);
        if (end == std::string_view::npos) end = stored.size();
        const std::string_view component = stored.substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside the folder.
        if (component == "..") return std::nullopt;
        if (!component.empty() && component != ".") {
            if (!name.empty()) name += '/';
            name += component;
        }
        start = end + 1;
    }
    if (name.empty()) return std::nullopt; // names the folder itself
    return name;
}

// The sink receives chunks before the size and checksum are settled, so what it has collected
// counts only once read returns without throwing.
template <class Sink>
void ZipArchive::read(const ZipEntry& entry, Sink&& sink) const {
    zip_file_t* file = zip_fopen_index(handle_->zip, entry.index, 0);
    if (!file) throwLibzip(zip_get_error(handle_->zip), entry.storedName);
    struct Closer {
        zip_file_t* file;
        // Closes the entry on every way out, including exceptions thrown by the sink.
        ~Closer() { zip_fclose(file); }
    } closer{file};
    std::array<std::uint8_t, kReadChunkBytes> buffer;
    std::uint64_t total = 0;
    // One byte more than declared is asked for: getting it proves the header lies, and asking
    // past the end makes libzip check the CRC-32.
    while (true) {
        // With a size of 100,000 the requests are 65,536, then 34,465, which yields 34,464, then
        // 1, which yields 0 and ends the loop. The total never exceeds the size at this point, so
        // at least one byte is always requested, even for an empty entry.
        const std::uint64_t wanted = std::min<std::uint64_t>(buffer.size(), entry.size + 1 - total);
        const zip_int64_t got = zip_fread(file, buffer.data(), wanted);
        if (got < 0) throwLibzip(zip_file_get_error(file), entry.storedName);
        if (got == 0) break;
        total += static_cast<std::uint64_t>(got);
        if (total > entry.size) {
            throw ZipArchiveError(ZipArchiveError::Kind::sizeMismatch, entry.storedName,
                                  "more than the declared " + std::to_string(entry.size) + " bytes");
        }
        sink(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)));
    }
    if (total != entry.size) {
        throw ZipArchiveError(ZipArchiveError::Kind::sizeMismatch, entry.storedName,
                              std::to_string(total) + " bytes, not the declared " + std::to_string(entry.size));
    }
}

Data ZipArchive::contents(const ZipEntry& entry) const {
    Data bytes;
    // The size is only declared, but opening has already held it to maxEntryBytes.
    bytes.reserve(static_cast<std::size_t>(entry.size));
    read(entry, [&](std::span<const std::uint8_t> chunk) { bytes.insert(bytes.end(), chunk.begin(), chunk.end()); });
    return bytes;
}

void ZipArchive::extractAll(const fs::path& folder) const {
    for (const ZipEntry& entry : entries_) {
        const fs::path relative(entry.name);
        if (entry.isDirectory) {
            makeFolders(folder, relative, entry.storedName);
            continue;
        }
        // An archive may list a file without listing its folders, so the parents are made here as
        // well.
        const fs::path parent = makeFolders(folder, relative.parent_path(), entry.storedName);
        const fs::path path = parent / relative.filename();
        // O_EXCL makes the open fail if anything already exists at this path, so an existing file
        // is never overwritten.
        FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (fd.get() < 0) throwWrite(entry.storedName, path, errno);
        read(entry, [&](std::span<const std::uint8_t> chunk) {
            std::size_t written = 0;
            // write may take fewer bytes than it was given, so the rest is offered again from
            // where it stopped.
            while (written < chunk.size()) {
                const ssize_t n = ::write(fd.get(), chunk.data() + written, chunk.size() - written);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    throwWrite(entry.storedName, path, errno);
                }
                written += static_cast<std::size_t>(n);
            }
        });
        // Closed by hand because some write errors show up only at this point. Releasing first
        // keeps the destructor from closing the same number again.
        if (::close(fd.release()) != 0) throwWrite(entry.storedName, path, errno);
    }
}

} // namespace tavelo
