#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace tavelo {

// The failure of an animation view's URL load, whatever went wrong (the transport, the answer or
// the decoding). Callers receive it as an error value (std::exception_ptr).
class TaveloDownloadError : public std::runtime_error {
public:
    enum class Kind { downloadFailed };

    static TaveloDownloadError downloadFailed() { return TaveloDownloadError(Kind::downloadFailed); }

    Kind kind() const noexcept { return kind_; }

    friend bool operator==(const TaveloDownloadError& a, const TaveloDownloadError& b) noexcept {
        return a.kind_ == b.kind_;
    }

private:
    explicit TaveloDownloadError(Kind kind) : std::runtime_error("downloadFailed"), kind_(kind) {}

    Kind kind_;
};

} // namespace tavelo

// By the case's index, the only thing that tells two values apart.
template <>
struct std::hash<tavelo::TaveloDownloadError> {
    std::size_t operator()(const tavelo::TaveloDownloadError& error) const noexcept {
        return std::hash<int>{}(static_cast<int>(error.kind()));
    }
};
