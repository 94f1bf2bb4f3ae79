#pragma once

#include "platform/foundation/URL.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

// A bundle of resources: a directory whose files are its resources. Names and subdirectories are
// appended to it as path components, so a leading separator ("/images/") still reads below it.
// Lookups never reach outside the directory: names and subdirectories that hold a ".." component
// or a NUL, or lead through a link to a place outside, find nothing. Bundles are compared as
// objects.
class Bundle {
public:
    // The bundle over an existing directory; nothing when the path names no directory.
    static std::shared_ptr<Bundle> make(std::string_view path);

    // The directory that holds the running program; the same object on every call.
    static std::shared_ptr<Bundle> main();

    // The directory, absolute and with links resolved.
    const std::string& bundlePath() const noexcept { return _bundlePath; }
    URL bundleURL() const { return URL::fileURL(_bundlePath, true); }

    // The path of the resource `name` (with the extension `type`, when given and not empty) in
    // `directory` below the bundle (the bundle itself when absent or empty), when it exists.
    std::optional<std::string> path(std::string_view name, std::optional<std::string_view> type = std::nullopt,
                                    std::optional<std::string_view> directory = std::nullopt) const;

    // The same lookup, answered as a file URL.
    std::optional<URL> url(std::string_view name, std::optional<std::string_view> extension = std::nullopt,
                           std::optional<std::string_view> subdirectory = std::nullopt) const;

    // Table files larger than this are not read: their lookups give the default.
    static constexpr std::size_t kMaxStringsTableBytes = 1 << 20;

    // The text for `key` in the table "<table>.strings" of the bundle's directory ("Localizable"
    // when absent or empty), read afresh at each call. The table is UTF-8 text of lines
    // `"key" = "value";` (\" and \\ escape a quote and a backslash; blank lines are skipped).
    // A missing or oversized table, a missing key, and a key found only on a malformed line give
    // `value`, or `key` when `value` is empty.
    std::string localizedString(std::string_view key, std::string_view value,
                                std::optional<std::string_view> table = std::nullopt) const;

private:
    explicit Bundle(std::string bundlePath) : _bundlePath(std::move(bundlePath)) {}

    std::string _bundlePath;
};

} // namespace tavelo
