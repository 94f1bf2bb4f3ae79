/*
 * Builds the text of a URL loading error from its code and an optional detail. The constructor
 * passes the finished message to std::runtime_error, so what() and localizedDescription() give the
 * same text, while the code is kept beside it for callers that branch on the cause.
 */
#include "platform/foundation/URLError.hpp"

namespace tavelo {

namespace {
// The detail follows the fixed text in parentheses: timedOut with "x" gives "The request timed
// out. (x)". An empty detail adds nothing.
std::string message(URLError::Code code, std::string_view detail) {
    std::string text(description(code));
    if (!detail.empty()) {
        text += " (";
        text += detail;
        text += ")";
    }
    return text;
}
} // namespace

URLError::URLError(Code code, std::string_view detail) : std::runtime_error(message(code, detail)), code_(code) {}

std::string_view description(URLError::Code code) noexcept {
    switch (code) {
    case URLError::Code::cancelled: return "cancelled";
    case URLError::Code::timedOut: return "The request timed out.";
    case URLError::Code::unsupportedURL: return "unsupported URL";
    case URLError::Code::cannotFindHost: return "A server with the specified hostname could not be found.";
    case URLError::Code::cannotConnectToHost: return "Could not connect to the server.";
    case URLError::Code::networkConnectionLost: return "The network connection was lost.";
    case URLError::Code::badServerResponse: return "The server answered with a response that cannot be read.";
    case URLError::Code::httpTooManyRedirects: return "too many HTTP redirects";
    case URLError::Code::dataLengthExceedsMaximum: return "The resource exceeds the maximum size.";
    case URLError::Code::secureConnectionFailed: return "A secure connection to the server cannot be made.";
    case URLError::Code::unknown: return "An unknown error occurred.";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return "An unknown error occurred.";
}

} // namespace tavelo
