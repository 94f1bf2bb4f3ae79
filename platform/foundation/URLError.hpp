#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tavelo {

// Why a URL load failed, as the platform's URL loading reports it.
class URLError : public std::runtime_error {
public:
    enum class Code {
        cancelled,
        timedOut,
        unsupportedURL,
        cannotFindHost,
        cannotConnectToHost,
        networkConnectionLost,
        badServerResponse,
        httpTooManyRedirects,
        dataLengthExceedsMaximum,
        secureConnectionFailed,
        unknown,
    };

    // The code's text, then the transport's own detail when there is one.
    URLError(Code code, std::string_view detail = {});

    Code code() const noexcept { return code_; }
    std::string localizedDescription() const { return what(); }

private:
    Code code_;
};

// The fixed text of a code ("The request timed out.").
std::string_view description(URLError::Code code) noexcept;

} // namespace tavelo
