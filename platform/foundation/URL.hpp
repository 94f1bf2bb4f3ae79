#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

// A URL (RFC 3986): scheme, optional authority, path, query and fragment, kept as written
// (percent escapes included). File URLs name absolute paths on the local disk; the path
// operations work on the path component of any URL.
class URL {
public:
    // None for text that is not a URL: characters outside those a URL may hold (spaces, quotes,
    // angle brackets, non-ASCII, ...), a "%" without two hex digits, or an empty text.
    static std::optional<URL> string(std::string_view text);
    // The URL of a local path, made absolute against the working directory; a trailing "/" or
    // isDirectory makes it a directory URL.
    static URL fileURL(std::string_view path, bool isDirectory = false);

    const std::string& scheme() const noexcept { return scheme_; }
    bool isFileURL() const noexcept { return scheme_ == "file"; }
    std::string absoluteString() const;
    // The path component, percent-decoded, without a trailing "/" (except the root "/").
    std::string path() const;

    std::string lastPathComponent() const;
    // The text after the last "." of the last component; "" when there is none (a leading
    // "." of a hidden file does not count).
    std::string pathExtension() const;

    URL appendingPathComponent(std::string_view component, bool isDirectory = false) const;
    URL appendingPathExtension(std::string_view extension) const;
    URL deletingLastPathComponent() const;
    URL deletingPathExtension() const;

    bool operator==(const URL& other) const { return absoluteString() == other.absoluteString(); }

private:
    URL() = default;

    std::string scheme_;
    std::optional<std::string> authority_;
    std::string path_; // percent-encoded, as in the text
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// "%41" to "A"; none for a "%" not followed by two hex digits.
std::optional<std::string> percentDecode(std::string_view text);
// A path as text without the extension of its last component, by the rule of pathExtension():
// "dir/anim.json" gives "dir/anim", ".json" stays.
std::string deletingPathExtension(std::string_view path);
// Escapes every byte a URL path may not hold as is ("/" stays).
std::string percentEncodePath(std::string_view path);

} // namespace tavelo
