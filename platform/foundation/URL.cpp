/*
 * Splits URL text into its parts, joins them again and derives new URLs by editing the path. The
 * path is stored percent-encoded: it comes from URL::string(), which checks the escapes, or from
 * percentEncodePath(), and is decoded when path(), lastPathComponent() or pathExtension() hands it
 * out. lastComponentRange() looks for component borders in the encoded text, so an escaped "/"
 * (%2F) does not split a component. The editing methods change a copy and leave its authority,
 * query and fragment as they were.
 */
#include "platform/foundation/URL.hpp"

#include <cctype>
#include <filesystem>

namespace tavelo {

namespace {

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(unsigned char c) {
    return c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' ||
           c == ',' || c == ';' || c == '=';
}

// Characters that may stand in a URL as they are (escapes aside).
bool isURLCharacter(unsigned char c) {
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/' || c == '?' || c == '#' ||
           c == '[' || c == ']' || c == '%';
}

// Leaves out "%", "?" and "#", so percentEncodePath() escapes them and a file name that holds one
// is not taken for an escape, a query or a fragment.
bool isPathCharacter(unsigned char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path's last component as a range of path_ (trailing "/" excluded).
std::pair<std::size_t, std::size_t> lastComponentRange(const std::string& path) {
    // For "/a/b/" end drops from 5 to 4, the search finds the "/" at 2, and the range is {3, 4},
    // the "b". An empty path gives {0, 0}, a path of slashes alone {0, 1}.
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    if (end == 1 && path[0] == '/') return {0, 1};
    const std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return {start, end};
}

std::size_t extensionDot(std::string_view component) {
    const std::size_t dot = component.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == component.size()) return std::string_view::npos;
    return dot;
}

} // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow the "%": in "%4" i + 2 equals the size, and the whole text is
        // refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return out;
}

std::string percentEncodePath(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (isPathCharacter(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::optional<URL> URL::string(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isURLCharacter(c)) return std::nullopt;
        if (c == '%' && (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0)) {
            return std::nullopt;
        }
    }
    URL url;
    std::string_view rest = text;
    // A scheme: a letter, then letters, digits, "+", "-", ".", up to the first ":".
    const std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        const std::string_view scheme = rest.substr(0, colon);
        bool valid = true;
        for (const char c : scheme) {
            valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
        }
        // In "a/b:c" the part before the colon holds a "/", so it is no scheme and the whole text
        // becomes the path.
        if (valid) {
            url.scheme_.reserve(scheme.size());
            for (const char c : scheme) url.scheme_ += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            rest.remove_prefix(colon + 1);
        }
    }
    // The fragment is cut off before the query because a "?" after the "#" belongs to the
    // fragment: "p#a?b" has the fragment "a?b" and no query.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        url.query_ = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        url.authority_ = std::string(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    url.path_ = std::string(rest);
    return url;
}

URL URL::fileURL(std::string_view path, bool isDirectory) {
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        const auto base = std::filesystem::current_path(error);
        // When the working directory cannot be read, the path is taken from the root. Either way
        // the text is now not empty, which back() below relies on.
        absolute = (error ? std::string("/") : base.string() + "/") + absolute;
    }
    if (isDirectory && absolute.back() != '/') absolute += '/';
    URL url;
    url.scheme_ = "file";
    url.authority_ = "";
    url.path_ = percentEncodePath(absolute);
    return url;
}

std::string URL::absoluteString() const {
    std::string text;
    if (!scheme_.empty()) text += scheme_ + ':';
    if (authority_) text += "//" + *authority_;
    text += path_;
    if (query_) text += '?' + *query_;
    if (fragment_) text += '#' + *fragment_;
    return text;
}

std::string URL::path() const {
    std::string decoded = percentDecode(path_).value_or(path_);
    while (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
    return decoded;
}

std::string URL::lastPathComponent() const {
    const auto [start, end] = lastComponentRange(path_);
    return percentDecode(std::string_view(path_).substr(start, end - start)).value_or("");
}

std::string URL::pathExtension() const {
    const std::string component = lastPathComponent();
    const std::size_t dot = extensionDot(component);
    return dot == std::string::npos ? "" : component.substr(dot + 1);
}

URL URL::appendingPathComponent(std::string_view component, bool isDirectory) const {
    URL url = *this;
    if (url.path_.empty() || url.path_.back() != '/') url.path_ += '/';
    // Leading slashes are dropped because the path already ends with one. Slashes inside the
    // component stay, so "b/c" adds two levels.
    std::string_view name = component;
    while (name.starts_with('/')) name.remove_prefix(1);
    url.path_ += percentEncodePath(name);
    if (isDirectory && url.path_.back() != '/') url.path_ += '/';
    return url;
}

// The extension belongs to the last component, so trailing slashes come off first and one is put
// back: "dir/" with "bak" gives "dir.bak/".
URL URL::appendingPathExtension(std::string_view extension) const {
    URL url = *this;
    bool directory = false;
    while (url.path_.size() > 1 && url.path_.back() == '/') {
        url.path_.pop_back();
        directory = true;
    }
    url.path_ += '.' + percentEncodePath(extension);
    if (directory) url.path_ += '/';
    return url;
}

URL URL::deletingLastPathComponent() const {
    URL url = *this;
    const auto [start, end] = lastComponentRange(path_);
    if (end - start == 1 && path_[start] == '/') return url; // the root stays the root
    // Erases up to the end of the path but keeps the "/" before the component: "/a/b/" becomes
    // "/a/".
    url.path_.erase(start);
    return url;
}

std::string deletingPathExtension(std::string_view path) {
    std::string text(path);
    const auto [start, end] = lastComponentRange(text);
    // The dot counts from the start of the component, so start is added to it: "dir/anim.json" has
    // the range {4, 13} and the dot 4, and five bytes from 8 on are erased.
    const std::size_t dot = extensionDot(std::string_view(text).substr(start, end - start));
    if (dot != std::string::npos) text.erase(start + dot, end - (start + dot));
    return text;
}

URL URL::deletingPathExtension() const {
    URL url = *this;
    const auto [start, end] = lastComponentRange(path_);
    const std::size_t dot = extensionDot(std::string_view(path_).substr(start, end - start));
    // Erasing stops at end, so a directory keeps its slash: "a.b/" becomes "a/".
    if (dot != std::string::npos) url.path_.erase(start + dot, end - (start + dot));
    return url;
}

} // namespace tavelo
