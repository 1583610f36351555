#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace native::testing {

// A tiny HTTP/1.0 server on 127.0.0.1 for the engine tests and benchmarks:
// fixed pages by path, 404 for the rest. Each connection has a thread of its
// own: the browser opens connections ahead of its requests, and a connection
// that never sends one must not hold up the others.
class TestHttpServer {
public:
    struct Page {
        std::string contentType;
        std::string body;
    };

    explicit TestHttpServer(std::map<std::string, Page> pages);
    ~TestHttpServer();

    int port() const { return _port; }
    std::string url(const std::string& path) const;

private:
    void _serve();
    void _answer(int connection);

    std::map<std::string, Page> _pages;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _thread;
    std::vector<std::thread> _connections;  // touched by _thread only, until it ends
};

}  // namespace native::testing
