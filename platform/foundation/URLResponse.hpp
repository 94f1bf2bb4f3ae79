#pragma once

#include "platform/foundation/URL.hpp"

#include <utility>

namespace tavelo {

// What a server answered about a loaded URL.
class URLResponse {
public:
    explicit URLResponse(URL url) : _url(std::move(url)) {}
    virtual ~URLResponse() = default;

    // The URL that answered: the last one of a followed redirect chain.
    const URL& url() const noexcept { return _url; }

private:
    URL _url;
};

class HTTPURLResponse final : public URLResponse {
public:
    HTTPURLResponse(URL url, int statusCode) : URLResponse(std::move(url)), _statusCode(statusCode) {}

    int statusCode() const noexcept { return _statusCode; }

private:
    int _statusCode;
};

} // namespace tavelo
