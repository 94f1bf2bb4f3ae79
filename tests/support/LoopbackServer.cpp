/*
 * Runs real HTTP and TCP endpoints on the loopback address so that client code can be tested
 * against scripted answers and failures. The test thread stores routes in a map; one catch-all GET
 * handler on the server's threads looks up the path at request time, so routes can be added or
 * replaced while the server runs. One mutex guards routes, request counts and the flag that frees
 * stalled requests. A second, plain socket listener accepts connections and closes them without
 * answering.
 */
#include "support/LoopbackServer.hpp"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace tavelo::testing {

namespace {
constexpr const char* kLoopback = "127.0.0.1";
} // namespace

// The helpers below fill this by position, so the order of the fields matters. Each kind reads
// only some of them; pause, for one, serves trickle alone.
struct LoopbackServer::Route {
    enum class Kind { answer, chunked, trickle, stall, redirect } kind = Kind::answer;
    int status = 200;
    std::string body;
    std::string contentType;
    std::string target;
    std::chrono::milliseconds pause{0};
};

LoopbackServer::LoopbackServer() : _server(std::make_unique<httplib::Server>()) {
    // Straight to the loopback address, whatever proxy the environment names.
    ::setenv("no_proxy", kLoopback, 1);
    ::setenv("NO_PROXY", kLoopback, 1);
    // One request a connection: a client that keeps connections open cannot hold up the end.
    _server->set_keep_alive_max_count(1);
    _server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        // Shared ownership keeps the route alive after the lock is released, even if add()
        // replaces it while the answer is still being sent.
        std::shared_ptr<const Route> route;
        {
            std::unique_lock guard(_lock);
            // Counted before the lookup, so stalled and unscripted requests are included.
            ++_counts[request.path];
            auto found = _routes.find(request.path);
            if (found != _routes.end()) route = found->second;
            if (route && route->kind == Route::Kind::stall) {
                // The wait gives up the lock while it blocks, so other requests and calls to add()
                // go on. Once released, the request ends with a 503, and so does any later one to
                // a stalled path, without waiting.
                _released.wait(guard, [this] { return _stallsReleased; });
                response.status = 503;
                return;
            }
        }
        if (!route) {
            response.status = 404;
            response.set_content("not scripted", "text/plain");
            return;
        }
        switch (route->kind) {
        case Route::Kind::answer:
            response.status = route->status;
            response.set_content(route->body, route->contentType.c_str());
            break;
        case Route::Kind::chunked:
            // The provider runs after this handler has returned, so it captures its own share of
            // the route.
            response.set_chunked_content_provider("application/json", [route](std::size_t offset, httplib::DataSink& sink) {
                constexpr std::size_t kChunk = 1024;
                if (offset >= route->body.size()) {
                    sink.done();
                    return true;
                }
                // A body of 2500 bytes goes out as 1024, 1024 and 452 bytes; the next call finds
                // the offset at the end and finishes.
                const std::size_t length = std::min(kChunk, route->body.size() - offset);
                return sink.write(route->body.data() + offset, length);
            });
            break;
        case Route::Kind::trickle:
            // One byte, then a pause, until the body is out or the client has gone.
            response.set_chunked_content_provider("application/json", [route](std::size_t offset,
                                                                              httplib::DataSink& sink) {
                if (offset >= route->body.size()) {
                    sink.done();
                    return true;
                }
                // No pause before the first byte: five bytes with a pause of 10 ms sleep four
                // times, about 40 ms in all.
                if (offset > 0) std::this_thread::sleep_for(route->pause);
                return sink.is_writable() && sink.write(route->body.data() + offset, 1);
            });
            break;
        case Route::Kind::redirect: response.set_redirect(route->target); break;
        case Route::Kind::stall: break;
        }
    });
    _port = _server->bind_to_any_port(kLoopback);
    // Thrown before the thread starts, so no running thread is left behind when construction
    // fails.
    if (_port <= 0) throw std::runtime_error("the loopback server cannot bind 127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() only ends a loop that runs.
    while (!_server->is_running()) std::this_thread::yield();
}

// Stalls are released first, because a handler still waiting would keep the server from finishing
// and join() from returning.
LoopbackServer::~LoopbackServer() {
    releaseStalls();
    _server->stop();
    _thread.join();
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://" + std::string(kLoopback) + ":" + std::to_string(_port) + std::string(path);
}

void LoopbackServer::add(std::string path, Route route) {
    std::lock_guard guard(_lock);
    _routes[std::move(path)] = std::make_shared<const Route>(std::move(route));
}

void LoopbackServer::answer(std::string path, int status, std::string body, std::string contentType) {
    add(std::move(path), Route{Route::Kind::answer, status, std::move(body), std::move(contentType), {}});
}

void LoopbackServer::answerChunked(std::string path, std::string body) {
    add(std::move(path), Route{Route::Kind::chunked, 200, std::move(body), {}, {}});
}

void LoopbackServer::answerTrickling(std::string path, std::string body, std::chrono::milliseconds pause) {
    add(std::move(path), Route{Route::Kind::trickle, 200, std::move(body), {}, {}, pause});
}

void LoopbackServer::stall(std::string path) { add(std::move(path), Route{Route::Kind::stall, 0, {}, {}, {}}); }

void LoopbackServer::redirectLoop(std::string path) {
    // Copied first, since the path is needed both as the route's key and as its target.
    std::string target = path;
    redirect(std::move(path), std::move(target));
}

void LoopbackServer::redirect(std::string path, std::string target) {
    add(std::move(path), Route{Route::Kind::redirect, 302, {}, {}, std::move(target)});
}

// The flag is set under the lock so that a handler between testing it and going to sleep cannot
// miss the notification. It is never reset.
void LoopbackServer::releaseStalls() {
    {
        std::lock_guard guard(_lock);
        _stallsReleased = true;
    }
    _released.notify_all();
}

std::size_t LoopbackServer::requestCount(std::string_view path) const {
    std::lock_guard guard(_lock);
    auto found = _counts.find(path);
    return found == _counts.end() ? 0 : found->second;
}

ClosingListener::ClosingListener() {
    _socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    ::inet_pton(AF_INET, kLoopback, &address.sin_addr);
    socklen_t length = sizeof address;
    // The checks stop at the first failure. Port 0 lets the system choose, and getsockname then
    // overwrites address with the port it picked, which the next step converts from network byte
    // order.
    if (_socket < 0 || ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_socket, 8) != 0 || ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the closing listener cannot bind 127.0.0.1");
    }
    _port = ntohs(address.sin_port);
    _thread = std::thread([socket = _socket] {
        for (;;) {
            const int connection = ::accept(socket, nullptr, nullptr);
            if (connection < 0) return; // the listening socket was shut down
            ::close(connection);
        }
    });
}

// On Linux the shutdown makes the blocked accept() fail, which ends the thread. The descriptor is
// closed only after the join, so its number cannot be reused while the thread still accepts on it.
ClosingListener::~ClosingListener() {
    ::shutdown(_socket, SHUT_RDWR);
    _thread.join();
    ::close(_socket);
}

std::string ClosingListener::url(std::string_view path) const {
    return "http://" + std::string(kLoopback) + ":" + std::to_string(_port) + std::string(path);
}

} // namespace tavelo::testing
