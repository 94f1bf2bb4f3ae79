#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace tavelo::testing {

// An HTTP server for the tests, bound to 127.0.0.1 on a port the system picks (never another
// address), answering scripted routes on its own threads. Every request is counted by path.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:<port><path>"
    std::string url(std::string_view path) const;

    // Answers GET `path` with the status and body.
    void answer(std::string path, int status, std::string body, std::string contentType = "application/json");
    // Answers with the body in chunks, without announcing its length.
    void answerChunked(std::string path, std::string body);
    // Answers with the body one byte at a time, `pause` between two (bounded: keep it short).
    void answerTrickling(std::string path, std::string body, std::chrono::milliseconds pause);
    // Holds every request to `path` unanswered until releaseStalls() (or the server's end).
    void stall(std::string path);
    // Redirects `path` to itself, without end.
    void redirectLoop(std::string path);
    // Redirects `path` to `target` (any URL text).
    void redirect(std::string path, std::string target);

    void releaseStalls();
    // Requests seen for `path`, answered or not.
    std::size_t requestCount(std::string_view path) const;

private:
    struct Route;
    void add(std::string path, Route route);

    std::unique_ptr<httplib::Server> _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _lock;
    std::condition_variable _released;
    bool _stallsReleased = false;
    std::map<std::string, std::shared_ptr<const Route>, std::less<>> _routes;
    std::map<std::string, std::size_t, std::less<>> _counts;
};

// Accepts connections on 127.0.0.1 and closes each at once, without a byte of answer.
class ClosingListener {
public:
    ClosingListener();
    ~ClosingListener();
    ClosingListener(const ClosingListener&) = delete;
    ClosingListener& operator=(const ClosingListener&) = delete;

    std::string url(std::string_view path) const;

private:
    int _socket = -1;
    int _port = 0;
    std::thread _thread;
};

} // namespace tavelo::testing
