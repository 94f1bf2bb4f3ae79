#pragma once

#include "platform/foundation/URL.hpp"

#include <utility>

namespace tavelo {

// What a server answered about a loaded URL.
class URLResponse {
public:
    explicit URLResponse(URL url) : url_(std::move(url)) {}
    virtual ~URLResponse() = default;

    // The URL that answered: the last one of a followed redirect chain.
    const URL& url() const noexcept { return url_; }

private:
    URL url_;
};

class HTTPURLResponse final : public URLResponse {
public:
    HTTPURLResponse(URL url, int statusCode) : URLResponse(std::move(url)), statusCode_(statusCode) {}

    int statusCode() const noexcept { return statusCode_; }

private:
    int statusCode_;
};

} // namespace tavelo
