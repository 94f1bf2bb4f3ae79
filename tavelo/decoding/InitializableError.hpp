#pragma once

#include <exception>
#include <optional>
#include <string_view>

namespace tavelo {

// The one error of the dictionary decoder: the decoder that failed (a fixed file id such as
// "LayerModel") and the line of its failing read. Callers match on both, so every read names
// them explicitly instead of taking the C++ source location.
class InitializableError : public std::exception {
public:
    static InitializableError invalidInput(std::string_view file, unsigned line) noexcept {
        return InitializableError(file, line);
    }

    // A static text: the error carries no message of its own.
    std::string_view file() const noexcept { return file_; }
    unsigned line() const noexcept { return line_; }

    const char* what() const noexcept override;

    friend bool operator==(const InitializableError& a, const InitializableError& b) noexcept {
        return a.file_ == b.file_ && a.line_ == b.line_;
    }

private:
    InitializableError(std::string_view file, unsigned line) noexcept : file_(file), line_(line) {}

    std::string_view file_;
    unsigned line_;
};

// Where a read of the dictionary decoder reports its failure.
struct InitializableSite {
    std::string_view file;
    unsigned line;

    [[noreturn]] void fail() const { throw InitializableError::invalidInput(file, line); }
};

// The non-throwing forms of the dictionary decoder (`fromValue`) report where they failed.
inline std::nullopt_t failedAt(InitializableSite* failure, InitializableSite site) noexcept {
    if (failure) *failure = site;
    return std::nullopt;
}

} // namespace tavelo
