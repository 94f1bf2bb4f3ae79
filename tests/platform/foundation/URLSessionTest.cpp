/*
 * Tests HTTP loading through a session against a server on the local machine. A test first tells
 * the server how to answer each path, then prepares a task, resumes it and waits for its
 * completion handler. The handler runs off the main thread and passes its arguments through a
 * promise, so the test thread can block on the matching future. The server's request counts show
 * what really went over the connection, which matters for redirects, repeated resumes and loads
 * cancelled before they start.
 */
#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/foundation/URLSession.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace tavelo {
namespace {

using testing::ClosingListener;
using testing::LoopbackServer;

// Long enough never to be reached by a working load: it only keeps a broken one from hanging.
constexpr auto kHangGuard = std::chrono::seconds(30);

struct Outcome {
    std::optional<Data> data;
    std::shared_ptr<const URLResponse> response;
    std::optional<URLError> error;
    // Starts as true, so the check for a background thread passes only if the handler stored its
    // own answer.
    bool onMainThread = true;

    std::optional<int> status() const {
        // The cast gives null both for a missing response and for one that is not HTTP, so either
        // leaves the status empty.
        const auto* http = dynamic_cast<const HTTPURLResponse*>(response.get());
        return http ? std::optional<int>(http->statusCode()) : std::nullopt;
    }
    std::optional<URLError::Code> code() const { return error ? std::optional(error->code()) : std::nullopt; }
    // The marker keeps missing data apart from an empty body, which gives "".
    std::string text() const { return data ? std::string(data->begin(), data->end()) : "<none>"; }
};

// A task whose outcome arrives in a future.
struct Load {
    std::shared_ptr<URLSessionDataTask> task;
    std::future<Outcome> outcome;

    // Call this once per load, because get() leaves the future without a result. A load that never
    // completes is reported as a failure and gives an empty outcome instead of blocking the test
    // run.
    Outcome wait() {
        if (outcome.wait_for(kHangGuard) != std::future_status::ready) {
            ADD_FAILURE() << "the load never completed";
            return {};
        }
        return outcome.get();
    }
};

Load prepare(URLSession& session, const std::string& text) {
    // A promise can be moved but not copied. Sharing it lets the handler be copied, and keeps the
    // promise alive for a handler that runs after the test has stopped waiting.
    auto promise = std::make_shared<std::promise<Outcome>>();
    Load load;
    load.outcome = promise->get_future();
    const auto url = URL::string(text);
    EXPECT_TRUE(url) << text;
    load.task = session.dataTask(*url, [promise](std::optional<Data> data, std::shared_ptr<const URLResponse> response,
                                                 std::optional<URLError> error) {
        // A second set_value on the same promise would throw, so this relies on the handler
        // running once per task.
        promise->set_value(Outcome{std::move(data), std::move(response), std::move(error), DispatchQueue::isMainThread()});
    });
    return load;
}

Outcome fetch(URLSession& session, const std::string& url) {
    Load load = prepare(session, url);
    load.task->resume();
    return load.wait();
}

class URLSessionTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the session goes before the server that its loads
    // talk to.
    LoopbackServer server;
    std::shared_ptr<URLSession> session = URLSession::make();
};

TEST_F(URLSessionTest, AnswersCarryBodyAndStatus) {
    server.answer("/ok", 200, R"({"v":1})");
    server.answer("/missing", 404, "<html>not here</html>", "text/html");
    server.answer("/empty", 200, "");
    server.redirect("/moved", "/ok");
    struct Case {
        std::string path;
        int status;
        std::string body;
        std::string finalPath;
    };
    const Case cases[] = {
        {"/ok", 200, R"({"v":1})", "/ok"},
        // An error status is an answer, not a failure of the load.
        {"/missing", 404, "<html>not here</html>", "/missing"},
        {"/empty", 200, "", "/empty"},
        {"/moved", 200, R"({"v":1})", "/ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome outcome = fetch(*session, server.url(c.path));
        EXPECT_EQ(outcome.code(), std::nullopt) << (outcome.error ? outcome.error->what() : "");
        ASSERT_TRUE(outcome.data);
        EXPECT_EQ(outcome.text(), c.body);
        EXPECT_EQ(outcome.status(), c.status);
        ASSERT_TRUE(outcome.response);
        // The response carries the URL reached after redirects: a load of "/moved" reports "/ok".
        EXPECT_EQ(outcome.response->url().absoluteString(), server.url(c.finalPath));
        EXPECT_FALSE(outcome.onMainThread);
    }
}

TEST_F(URLSessionTest, FailuresGiveAnErrorAndNoData) {
    ClosingListener closing;
    server.redirectLoop("/loop");
    server.redirect("/to-file", "file:///etc/hostname");
    server.answer("/big", 200, std::string(4096, 'x'));
    server.answerChunked("/big-chunked", std::string(4096, 'x'));
    URLSessionConfiguration small;
    small.maximumResponseBytes = 1024;
    const auto limited = URLSession::make(small);
    struct Case {
        std::string url;
        URLError::Code code;
        // Not owning: the fixture and the local variable above keep both sessions alive while the
        // table is used.
        URLSession* session;
    };
    const Case cases[] = {
        {closing.url("/closed"), URLError::Code::networkConnectionLost, session.get()},
        {server.url("/loop"), URLError::Code::httpTooManyRedirects, session.get()},
        // http and https only, redirects included.
        {server.url("/to-file"), URLError::Code::unsupportedURL, session.get()},
        {"file:///etc/hostname", URLError::Code::unsupportedURL, session.get()},
        {"ftp://127.0.0.1/file", URLError::Code::unsupportedURL, session.get()},
        // Announced length beyond the limit, and a body that grows beyond it.
        {server.url("/big"), URLError::Code::dataLengthExceedsMaximum, limited.get()},
        {server.url("/big-chunked"), URLError::Code::dataLengthExceedsMaximum, limited.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const Outcome outcome = fetch(*c.session, c.url);
        EXPECT_EQ(outcome.code(), c.code) << (outcome.error ? outcome.error->what() : "no error");
        EXPECT_FALSE(outcome.data);
    }
    // The first request is counted along with each redirect followed, hence one more than the
    // limit.
    EXPECT_EQ(server.requestCount("/loop"), URLSessionConfiguration::kMaxRedirects + 1);
}

TEST_F(URLSessionTest, BodiesUpToTheLimitArrive) {
    server.answer("/exact", 200, std::string(1024, 'y'));
    URLSessionConfiguration small;
    small.maximumResponseBytes = 1024;
    // The temporary session lives until the end of this statement, after fetch has returned.
    // Letting it go sooner would cancel the load. A body of exactly 1024 bytes is within the
    // limit.
    const Outcome outcome = fetch(*URLSession::make(small), server.url("/exact"));
    ASSERT_TRUE(outcome.data);
    EXPECT_EQ(outcome.data->size(), 1024u);
}

TEST(URLSessionConfiguration, Defaults) {
    const URLSessionConfiguration configuration;
    // 512 shifted left by 20 bits is 536,870,912 bytes, or 512 MiB.
    EXPECT_EQ(configuration.maximumResponseBytes, std::size_t{512} << 20);
    EXPECT_EQ(configuration.timeoutIntervalForRequest, 60);
    EXPECT_EQ(URLSession::shared(), URLSession::shared());
}

TEST_F(URLSessionTest, CancellingARunningLoad) {
    server.stall("/stall");
    Load load = prepare(*session, server.url("/stall"));
    load.task->resume();
    // The request has reached the server, which holds it.
    while (server.requestCount("/stall") == 0) std::this_thread::yield();
    // Waiting for the request first makes this the cancelling of a load in progress, unlike the
    // next test, where nothing has been sent.
    load.task->cancel();
    const Outcome outcome = load.wait();
    EXPECT_EQ(outcome.code(), URLError::Code::cancelled);
    EXPECT_FALSE(outcome.data);
    // Cancelled tasks end in the completed state too, with the error telling them apart.
    EXPECT_EQ(load.task->state(), URLSessionDataTask::State::completed);
}

TEST_F(URLSessionTest, CancellingBeforeResumeCompletesWithoutARequest) {
    server.answer("/ok", 200, "{}");
    Load load = prepare(*session, server.url("/ok"));
    load.task->cancel();
    // Resuming after the cancel must not start the load, yet the handler still has to report the
    // cancellation or the wait below would run out.
    load.task->resume();
    EXPECT_EQ(load.wait().code(), URLError::Code::cancelled);
    EXPECT_EQ(server.requestCount("/ok"), 0u);
}

TEST_F(URLSessionTest, ResumingTwiceLoadsOnce) {
    server.answer("/ok", 200, "{}");
    Load load = prepare(*session, server.url("/ok"));
    load.task->resume();
    load.task->resume();
    EXPECT_EQ(load.wait().text(), "{}");
    EXPECT_EQ(server.requestCount("/ok"), 1u);
}

TEST_F(URLSessionTest, ReleasingTheSessionCancelsItsLoads) {
    server.stall("/stall");
    Load load = prepare(*session, server.url("/stall"));
    load.task->resume();
    while (server.requestCount("/stall") == 0) std::this_thread::yield();
    // The test still holds the task, so it is the release of the session that ends the load.
    session.reset();
    EXPECT_EQ(load.wait().code(), URLError::Code::cancelled);
}

TEST_F(URLSessionTest, ASilentServerTimesOut) {
    server.stall("/stall");
    URLSessionConfiguration impatient;
    // One second is well within the 30 seconds of kHangGuard. With the default of 60 the wait
    // would give up before the timeout came.
    impatient.timeoutIntervalForRequest = 1;
    EXPECT_EQ(fetch(*URLSession::make(impatient), server.url("/stall")).code(), URLError::Code::timedOut);
}

} // namespace
} // namespace tavelo
