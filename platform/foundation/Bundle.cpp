#include "platform/foundation/Bundle.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

namespace fs = std::filesystem;

namespace tavelo {

namespace {

// Names and directories are appended as path components, as the platform's path texts are: a
// leading separator does not make them absolute, they still read below the bundle.
std::string_view appendedComponent(std::string_view path) {
    return path.substr(std::min(path.find_first_not_of('/'), path.size()));
}

// A relative path that cannot leave the directory it is joined to by its own spelling.
bool staysInside(std::string_view relative) {
    if (relative.find('\0') != std::string_view::npos) {
        return false;
    }
    for (const fs::path& component : fs::path(relative)) {
        if (component == "..") {
            return false;
        }
    }
    return true;
}

// Reads a quoted text at the start of `rest` (after blanks) and moves past it.
std::optional<std::string> readQuoted(std::string_view& rest) {
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (rest.empty() || rest.front() != '"') {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') {
            rest.remove_prefix(i + 1);
            return text;
        }
        if (c == '\\') {
            if (i + 1 == rest.size() || (rest[i + 1] != '"' && rest[i + 1] != '\\')) return std::nullopt;
            text += rest[++i];
        } else {
            text += c;
        }
    }
    return std::nullopt;
}

// Moves past `symbol` at the start of `rest` (after blanks).
bool readSymbol(std::string_view& rest, char symbol) {
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (rest.empty() || rest.front() != symbol) return false;
    rest.remove_prefix(1);
    return true;
}

// The value of a `"key" = "value";` line, when the line has that shape.
std::optional<std::pair<std::string, std::string>> readEntry(std::string_view line) {
    auto key = readQuoted(line);
    if (!key || !readSymbol(line, '=')) return std::nullopt;
    auto value = readQuoted(line);
    if (!value || !readSymbol(line, ';')) return std::nullopt;
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) return std::nullopt;
    return std::make_pair(std::move(*key), std::move(*value));
}

} // namespace

std::shared_ptr<Bundle> Bundle::make(std::string_view path) {
    std::error_code error;
    fs::path directory = fs::canonical(fs::path(path), error);
    if (error || !fs::is_directory(directory, error)) {
        return nullptr;
    }
    return std::shared_ptr<Bundle>(new Bundle(directory.string()));
}

std::shared_ptr<Bundle> Bundle::main() {
    static const std::shared_ptr<Bundle> bundle = [] {
        std::error_code error;
        fs::path program = fs::read_symlink("/proc/self/exe", error);
        std::shared_ptr<Bundle> made = error ? nullptr : make(program.parent_path().string());
        return made ? made : std::shared_ptr<Bundle>(new Bundle(fs::current_path(error).string()));
    }();
    return bundle;
}

std::optional<std::string> Bundle::path(std::string_view name, std::optional<std::string_view> type,
                                        std::optional<std::string_view> directory) const {
    const std::string_view base = appendedComponent(name);
    std::string file(base);
    if (type && !type->empty()) {
        file += '.';
        file += *type;
    }
    const std::string_view subdirectory = appendedComponent(directory.value_or(std::string_view()));
    if (base.empty() || !staysInside(file) || !staysInside(subdirectory)) {
        return std::nullopt;
    }
    fs::path root(_bundlePath);
    fs::path candidate = root / fs::path(subdirectory) / fs::path(file);
    std::error_code error;
    fs::path resolved = fs::canonical(candidate, error);
    if (error) {
        return std::nullopt;
    }
    // Links may point anywhere: what counts is where the path ends up.
    fs::path inside = resolved.lexically_relative(root);
    if (inside.empty() || inside == "." || *inside.begin() == "..") {
        return std::nullopt;
    }
    return candidate.lexically_normal().string();
}

std::optional<URL> Bundle::url(std::string_view name, std::optional<std::string_view> extension,
                               std::optional<std::string_view> subdirectory) const {
    std::optional<std::string> found = path(name, extension, subdirectory);
    if (!found) {
        return std::nullopt;
    }
    return URL::fileURL(*found);
}

std::string Bundle::localizedString(std::string_view key, std::string_view value,
                                    std::optional<std::string_view> table) const {
    const std::string fallback(value.empty() ? key : value);
    const std::string_view name = table && !table->empty() ? *table : std::string_view("Localizable");
    const std::optional<std::string> file = path(name, "strings");
    std::error_code error;
    if (!file || fs::file_size(*file, error) > kMaxStringsTableBytes || error) {
        return fallback;
    }
    std::ifstream stream(*file, std::ios::binary);
    std::string line;
    // The first well-formed line with the key gives its text.
    while (std::getline(stream, line)) {
        if (auto entry = readEntry(line); entry && entry->first == key) {
            return entry->second;
        }
    }
    return fallback;
}

} // namespace tavelo
