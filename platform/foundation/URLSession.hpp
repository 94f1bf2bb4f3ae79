#pragma once

#include "platform/foundation/Data.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/foundation/URLError.hpp"
#include "platform/foundation/URLResponse.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tavelo {

class URLSession;
namespace detail {
struct URLSessionWorker;
}

// One load of a URL. Made suspended by its session; resume() starts it, cancel() ends it. The
// completion is called exactly once, on the session's worker thread: with the body (possibly
// empty) and the response, or with an error (and the response when one arrived). Safe to resume
// and cancel from any thread.
class URLSessionDataTask : public std::enable_shared_from_this<URLSessionDataTask> {
public:
    using CompletionHandler =
        std::function<void(std::optional<Data> data, std::shared_ptr<const URLResponse> response,
                           std::optional<URLError> error)>;

    enum class State { suspended, running, canceling, completed };

    // Starts a suspended task; does nothing otherwise.
    void resume();
    // A task not yet completed completes with URLError::Code::cancelled, started or not.
    void cancel();

    State state() const;
    const URL& originalURL() const noexcept { return url_; }

    // Sessions make tasks; a task without a worker completes as cancelled when resumed.
    URLSessionDataTask(std::weak_ptr<detail::URLSessionWorker> worker, URL url, CompletionHandler completion);

private:
    friend struct detail::URLSessionWorker;

    // Runs the completion if nothing did yet, and drops it.
    void complete(std::optional<Data> data, std::shared_ptr<const URLResponse> response, std::optional<URLError> error);

    mutable std::mutex lock_;
    State state_ = State::suspended;
    std::weak_ptr<detail::URLSessionWorker> worker_;
    URL url_;
    CompletionHandler completion_;
};

struct URLSessionConfiguration {
    // The largest body accepted by default; a larger one fails with dataLengthExceedsMaximum. It is
    // the largest document the JSON reader takes (kMaxJSONBytes): a larger one could not be read.
    static constexpr std::size_t kDefaultMaximumResponseBytes = std::size_t{512} << 20;
    // Redirects followed for one load; one more fails with httpTooManyRedirects. Servers redirect
    // a few times at most; 16 ends a loop of redirects early.
    static constexpr long kMaxRedirects = 16;

    // Seconds without any progress (connecting, or between received bytes) before timedOut.
    double timeoutIntervalForRequest = 60;
    // Seconds for the whole load.
    double timeoutIntervalForResource = 7 * 24 * 3600;
    std::size_t maximumResponseBytes = kDefaultMaximumResponseBytes;
};

// Loads http and https URLs (redirects followed, only to http and https). Each load has a
// transfer handle of its own; all of a session's loads run on one worker thread, started with
// the first load, where the completions are called too: a completion that blocks holds up the
// session's other loads. Releasing a session cancels its loads (their completions still run)
// and ends the worker.
class URLSession {
public:
    static std::shared_ptr<URLSession> make(URLSessionConfiguration configuration = {});
    // The process-wide session with the default configuration; it lives until the process ends.
    static std::shared_ptr<URLSession> shared();

    ~URLSession();
    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    // A suspended task for the URL.
    std::shared_ptr<URLSessionDataTask> dataTask(const URL& url, URLSessionDataTask::CompletionHandler completion);

    const URLSessionConfiguration& configuration() const noexcept { return configuration_; }

private:
    explicit URLSession(URLSessionConfiguration configuration);

    URLSessionConfiguration configuration_;
    std::shared_ptr<detail::URLSessionWorker> worker_;
};

} // namespace tavelo
