#pragma once

#include "platform/foundation/URLSession.hpp"

#include <memory>

namespace tavelo {

// What the URL loaders need of a URL session: a task for a URL, not yet started, whose
// completion may come on any thread. A session may give no task.
class TaveloURLSession {
public:
    virtual ~TaveloURLSession() = default;
    virtual std::shared_ptr<URLSessionDataTask> taveloDataTask(const URL& url,
                                                               URLSessionDataTask::CompletionHandler completionHandler) = 0;
};

// A platform URL session as a TaveloURLSession.
class SystemURLSession final : public TaveloURLSession {
public:
    explicit SystemURLSession(std::shared_ptr<URLSession> session) : _session(std::move(session)) {}

    std::shared_ptr<URLSessionDataTask> taveloDataTask(const URL& url,
                                                       URLSessionDataTask::CompletionHandler completionHandler) override {
        return _session->dataTask(url, std::move(completionHandler));
    }

    const std::shared_ptr<URLSession>& session() const noexcept { return _session; }

private:
    std::shared_ptr<URLSession> _session;
};

} // namespace tavelo
