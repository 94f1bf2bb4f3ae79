/*
 * Loads http and https URLs through libcurl, with one worker thread per session. A task's resume()
 * and cancel() change its state and queue it with the worker; run() empties the queues, drives the
 * transfers and ends each through finish() or abort(), which pass the outcome to the task's
 * complete(). The running transfers belong to the worker thread alone and need no lock. That
 * thread holds a reference to its worker, so dropping the session's reference would not end it;
 * stop() does. Completion handlers run with no lock held, since they may call back into tasks and
 * sessions.
 */
#include "platform/foundation/URLSession.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavelo {

namespace {

// curl_global_init() has to come before the curl_multi_init() in the worker's constructor, and
// call_once keeps sessions made on several threads from running it twice.
void initializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A transfer that write() refuses to continue ends as CURLE_WRITE_ERROR, which falls to the
// default here, so finish() looks at tooLarge first.
URLError::Code codeOf(CURLcode result) {
    switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return URLError::Code::unsupportedURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return URLError::Code::cannotFindHost;
    case CURLE_COULDNT_CONNECT: return URLError::Code::cannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT: return URLError::Code::timedOut;
    case CURLE_TOO_MANY_REDIRECTS: return URLError::Code::httpTooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED: return URLError::Code::dataLengthExceedsMaximum;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return URLError::Code::networkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: return URLError::Code::badServerResponse;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return URLError::Code::secureConnectionFailed;
    default: return URLError::Code::unknown;
    }
}

// Zero would switch the limit off in libcurl, so the result is at least 1. The negated comparison
// sends NaN to 1 as well; 1.2 is rounded up to 2.
long wholeSecondsAtLeastOne(double seconds) {
    if (!(seconds > 1)) return 1;
    return seconds > 1e9 ? 1'000'000'000L : static_cast<long>(std::ceil(seconds));
}

long millisecondsAtLeastOne(double seconds) {
    if (!(seconds > 0.001)) return 1;
    return seconds > 1e9 ? 1'000'000'000'000L : static_cast<long>(std::ceil(seconds * 1000));
}

} // namespace

namespace detail {

// Runs every transfer of one session on its own thread, over one multi handle.
struct URLSessionWorker : std::enable_shared_from_this<URLSessionWorker> {
    // libcurl holds pointers to a Transfer and its errorText while the load runs, so it must not
    // move. It lives in an unordered_map, whose elements stay in place when the map grows.
    struct Transfer {
        std::shared_ptr<URLSessionDataTask> task;
        CURL* easy = nullptr;
        Data body;
        std::size_t maximumBytes = 0;
        bool tooLarge = false;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    explicit URLSessionWorker(URLSessionConfiguration configuration)
        : configuration(configuration), multi(curl_multi_init()) {}

    ~URLSessionWorker() { curl_multi_cleanup(multi); }

    void submit(std::shared_ptr<URLSessionDataTask> task, bool start) {
        {
            std::unique_lock guard(lock);
            if (stopping) {
                // Unlocked first because complete() runs the handler, which may submit another
                // task, and one thread cannot lock this mutex twice.
                guard.unlock();
                task->complete(std::nullopt, nullptr, URLError(URLError::Code::cancelled));
                return;
            }
            (start ? starts : cancels).push_back(std::move(task));
            if (!thread.joinable()) {
                // The captured reference keeps the worker alive until run() returns, even when the
                // session is already gone.
                thread = std::thread([self = shared_from_this()] { self->run(); });
            }
        }
        // A wakeup sent while the worker is not polling makes its next poll return at once, so the
        // new entry does not wait out the timeout.
        curl_multi_wakeup(multi);
    }

    // Cancels every load (their completions run) and ends the thread.
    void stop() {
        {
            std::lock_guard guard(lock);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        // Once stopping is set, submit() leaves thread alone, so it can be read here without the
        // lock. The worker's own thread cannot join itself; when detached, it sees stopping on its
        // next pass through run() and ends.
        if (!thread.joinable()) return;
        // A completion may release the last reference to its session.
        if (thread.get_id() == std::this_thread::get_id()) thread.detach();
        else thread.join();
    }

    void run() {
        for (;;) {
            std::deque<std::shared_ptr<URLSessionDataTask>> newStarts;
            std::deque<std::shared_ptr<URLSessionDataTask>> newCancels;
            bool stop = false;
            {
                std::lock_guard guard(lock);
                // The queues are swapped out so that tasks are handled without the lock, which
                // their completions may need in submit().
                newStarts.swap(starts);
                newCancels.swap(cancels);
                stop = stopping;
            }
            for (auto& task : newStarts) begin(std::move(task));
            // Cancels come after starts: begin() skips a task that is in both queues, as it is no
            // longer in the running state, and abort() then completes it.
            for (auto& task : newCancels) abort(task.get());
            if (stop) {
                // The tasks are listed first because abort() erases from transfers. Loads begun
                // just above are included, and submit() has refused new ones since stopping was
                // set.
                std::vector<URLSessionDataTask*> running;
                for (auto& [easy, transfer] : transfers) running.push_back(transfer.task.get());
                for (URLSessionDataTask* task : running) abort(task);
                return;
            }
            int active = 0;
            curl_multi_perform(multi, &active);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                // The handle and the result are passed by value because the message is no longer
                // valid once finish() removes the handle.
                if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void begin(std::shared_ptr<URLSessionDataTask> task) {
        {
            std::lock_guard guard(task->lock_);
            if (task->state_ != URLSessionDataTask::State::running) return; // cancelled meanwhile
        }
        CURL* easy = curl_easy_init();
        if (!easy) {
            task->complete(std::nullopt, nullptr, URLError(URLError::Code::unknown, "no transfer handle"));
            return;
        }
        Transfer& transfer = transfers[easy];
        transfer.task = std::move(task);
        transfer.easy = easy;
        transfer.maximumBytes = configuration.maximumResponseBytes;
        const std::string url = transfer.task->originalURL().absoluteString();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        // Any other scheme ends in CURLE_UNSUPPORTED_PROTOCOL, which codeOf() turns into
        // unsupportedURL.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, URLSessionConfiguration::kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &URLSessionWorker::write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        // Refuses a body whose announced length is too large; write() counts the received bytes
        // for a length not known beforehand.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maximumBytes));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millisecondsAtLeastOne(configuration.timeoutIntervalForRequest));
        // Less than one byte per second over the request timeout ends the load, while a slow one
        // that keeps moving goes on until the resource timeout.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, wholeSecondsAtLeastOne(configuration.timeoutIntervalForRequest));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millisecondsAtLeastOne(configuration.timeoutIntervalForResource));
        curl_multi_add_handle(multi, easy);
    }

    static std::size_t write(char* bytes, std::size_t size, std::size_t count, void* context) {
        auto* transfer = static_cast<Transfer*>(context);
        const std::size_t length = size * count;
        // This check keeps body within maximumBytes, so the subtraction cannot wrap. With a
        // maximum of 10 and 8 bytes held, a block of 3 is refused because only 2 are left.
        if (length > transfer->maximumBytes - transfer->body.size()) {
            transfer->tooLarge = true;
            return 0; // ends the transfer
        }
        transfer->body.insert(transfer->body.end(), bytes, bytes + length);
        return length;
    }

    std::shared_ptr<const URLResponse> response(CURL* easy, const URL& fallback) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status <= 0) return nullptr;
        char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        std::optional<URL> url = effective ? URL::string(effective) : std::nullopt;
        return std::make_shared<const HTTPURLResponse>(url.value_or(fallback), static_cast<int>(status));
    }

    void finish(CURL* easy, CURLcode result) {
        auto found = transfers.find(easy);
        if (found == transfers.end()) return;
        curl_multi_remove_handle(multi, easy);
        Transfer transfer = std::move(found->second);
        transfers.erase(found);
        auto answer = response(easy, transfer.task->originalURL());
        curl_easy_cleanup(easy);
        // An HTTP status such as 404 also arrives here as CURLE_OK, since no option set in begin()
        // makes libcurl fail on it; the caller has to look at statusCode().
        if (result == CURLE_OK) {
            transfer.task->complete(std::move(transfer.body), std::move(answer), std::nullopt);
            return;
        }
        const URLError::Code code = transfer.tooLarge ? URLError::Code::dataLengthExceedsMaximum : codeOf(result);
        std::string detail = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(result);
        transfer.task->complete(std::nullopt, std::move(answer), URLError(code, detail));
    }

    // Ends the task's transfer, or a task that never started, as cancelled.
    void abort(URLSessionDataTask* task) {
        for (auto it = transfers.begin(); it != transfers.end(); ++it) {
            if (it->second.task.get() != task) continue;
            // Holds the task past the erase of its Transfer, because complete() is still to be
            // called on it.
            std::shared_ptr<URLSessionDataTask> owned = std::move(it->second.task);
            curl_multi_remove_handle(multi, it->first);
            curl_easy_cleanup(it->first);
            transfers.erase(it);
            owned->complete(std::nullopt, nullptr, URLError(URLError::Code::cancelled));
            return;
        }
        // Reached by a task cancelled before its transfer began, or by one already completed, for
        // which complete() does nothing.
        task->complete(std::nullopt, nullptr, URLError(URLError::Code::cancelled));
    }

    const URLSessionConfiguration configuration;
    // Driven by the worker thread; other threads may only call curl_multi_wakeup() on it while
    // that thread runs.
    CURLM* const multi;
    std::mutex lock;
    std::deque<std::shared_ptr<URLSessionDataTask>> starts;  // guarded by lock
    std::deque<std::shared_ptr<URLSessionDataTask>> cancels; // guarded by lock
    bool stopping = false;                                    // guarded by lock
    std::thread thread;                                       // guarded by lock
    std::unordered_map<CURL*, Transfer> transfers;            // the worker thread's own
};

} // namespace detail

URLSessionDataTask::URLSessionDataTask(std::weak_ptr<detail::URLSessionWorker> worker, URL url,
                                       CompletionHandler completion)
    : worker_(std::move(worker)), url_(std::move(url)), completion_(std::move(completion)) {}

// Only one call gets past the suspended check. lock_ is released before the task is handed on,
// because submit() may call complete(), which locks it again.
void URLSessionDataTask::resume() {
    {
        std::lock_guard guard(lock_);
        if (state_ != State::suspended) return;
        state_ = State::running;
    }
    if (auto worker = worker_.lock()) {
        // The task is owned by whoever holds it and, while it runs, by the worker.
        worker->submit(shared_from_this(), true);
    } else {
        complete(std::nullopt, nullptr, URLError(URLError::Code::cancelled));
    }
}

// A suspended task takes the same way through the worker as a running one. The canceling state
// makes a later resume() do nothing and lets begin() skip a start that is still queued.
void URLSessionDataTask::cancel() {
    {
        std::lock_guard guard(lock_);
        if (state_ == State::completed || state_ == State::canceling) return;
        state_ = State::canceling;
    }
    if (auto worker = worker_.lock()) worker->submit(shared_from_this(), false);
    else complete(std::nullopt, nullptr, URLError(URLError::Code::cancelled));
}

URLSessionDataTask::State URLSessionDataTask::state() const {
    std::lock_guard guard(lock_);
    return state_;
}

// The first call wins: it sets completed and moves the handler out under the lock, then runs it
// unlocked, so the handler may call state() or cancel(). Dropping the handler frees what it
// captured, possibly the last reference to a session, which is how stop() can run on the worker
// thread.
void URLSessionDataTask::complete(std::optional<Data> data, std::shared_ptr<const URLResponse> response,
                                  std::optional<URLError> error) {
    CompletionHandler completion;
    {
        std::lock_guard guard(lock_);
        if (state_ == State::completed) return;
        state_ = State::completed;
        completion = std::move(completion_);
        completion_ = nullptr;
    }
    if (completion) completion(std::move(data), std::move(response), std::move(error));
}

URLSession::URLSession(URLSessionConfiguration configuration)
    : configuration_(configuration), worker_(std::make_shared<detail::URLSessionWorker>(configuration)) {}

URLSession::~URLSession() { worker_->stop(); }

std::shared_ptr<URLSession> URLSession::make(URLSessionConfiguration configuration) {
    initializeCurlOnce();
    return std::shared_ptr<URLSession>(new URLSession(configuration));
}

std::shared_ptr<URLSession> URLSession::shared() {
    // Never released: loads may still complete while the program's statics are torn down.
    static const auto* session = new std::shared_ptr<URLSession>(make());
    return *session;
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(const URL& url, URLSessionDataTask::CompletionHandler completion) {
    // The task keeps only a weak reference to the worker, so holding a task does not keep the
    // worker alive after its session.
    return std::make_shared<URLSessionDataTask>(worker_, url, std::move(completion));
}

} // namespace tavelo
