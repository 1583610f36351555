/*
 * Serves a fixed map of pages over loopback sockets, one request per connection. One thread
 * accepts and hands each connection to a new thread, which reads to the end of the request's
 * headers, looks up the path, sends the page and closes. The waits for connections and requests
 * poll in steps of 50 ms, so the threads notice _stopping. The map does not change once the
 * threads run, which is why they read it without a lock.
 */
#include "native/testing/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace native::testing {

TestHttpServer::TestHttpServer(std::map<std::string, Page> pages) : _pages(std::move(pages)) {
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one; getsockname then reads which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(_listener, 16) != 0 ||
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the test server could not listen");
    }
    _port = ntohs(address.sin_port);
    // Started last, as the thread uses the listening socket at once.
    _thread = std::thread([this] { _serve(); });
}

TestHttpServer::~TestHttpServer() {
    _stopping = true;
    // The accepting thread is joined first: it appends to _connections, which must not grow while
    // the loop below walks it.
    _thread.join();
    for (std::thread& connection : _connections) {
        connection.join();
    }
    close(_listener);
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void TestHttpServer::_serve() {
    pollfd waiting{.fd = _listener, .events = POLLIN, .revents = 0};
    while (!_stopping) {
        if (poll(&waiting, 1, 50) <= 0) {
            continue;
        }
        const int connection = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            _connections.emplace_back([this, connection] {
                _answer(connection);
                close(connection);
            });
        }
    }
}

void TestHttpServer::_answer(int connection) {
    std::string request;
    char buffer[4096];
    pollfd readable{.fd = connection, .events = POLLIN, .revents = 0};
    // The headers may arrive in several pieces, so the search covers all that was read so far.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (_stopping) {
            return;
        }
        if (poll(&readable, 1, 50) <= 0) {
            continue;
        }
        const ssize_t got = read(connection, buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        request.append(buffer, size_t(got));
    }
    // "GET /a.html HTTP/1.1" gives pathStart 4 and the path "/a.html". A query stays part of the
    // path, so the map's key would have to contain it.
    const size_t pathStart = request.find(' ') + 1;
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    const auto found = _pages.find(path);
    const Page page = found != _pages.end() ? found->second : Page{"text/plain", "not found"};
    const std::string response =
        std::string(found != _pages.end() ? "HTTP/1.0 200 OK" : "HTTP/1.0 404 Not Found") +
        "\r\nContent-Type: " + page.contentType +
        "\r\nContent-Length: " + std::to_string(page.body.size()) +
        "\r\nConnection: close\r\n\r\n" + page.body;
    std::string_view rest = response;
    while (!rest.empty()) {
        // send may take just part of the data, hence the loop. MSG_NOSIGNAL makes a connection
        // closed by the browser an error here instead of a SIGPIPE, which by default ends the
        // process.
        const ssize_t sent = send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        rest.remove_prefix(size_t(sent));
    }
}

}  // namespace native::testing
