#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for download tests: each path answers a fixed status and
// body, or holds the connection open without an answer ("stalled") until the server ends. It
// keeps the path of every GET it read, in arrival order.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class LoopbackHttpServer {
  public:
    struct Route {
        int status = 200;
        std::string content_type = "image/png";
        std::string body;
        bool stalled = false;
        // The first requests of the path that are closed without an answer.
        std::size_t dropped_first = 0;
    };

    LoopbackHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { accept_loop(); });
    }
    ~LoopbackHttpServer() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        ended_.notify_all();
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (std::thread& connection : connections_) connection.join();
        ::close(listener_);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void route(const std::string& path, Route answer) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(answer);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requested() const {
        std::lock_guard lock(mutex_);
        return requested_;
    }
    // The request heads (request line and headers) in arrival order.
    std::vector<std::string> heads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }
    std::size_t count_of(const std::string& path) const {
        std::size_t count = 0;
        for (const std::string& seen : requested()) count += seen == path;
        return count;
    }

  private:
    void accept_loop() {
        for (;;) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::lock_guard lock(mutex_);
            if (ending_) {
                ::close(connection);
                return;
            }
            connections_.emplace_back([this, connection] { serve(connection); });
        }
    }

    void serve(int connection) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        const std::size_t start = head.find(' ') + 1;
        const std::string path = head.substr(start, head.find(' ', start) - start);
        Route answer{404, "text/html", "<html><body>no such page</body></html>"};
        bool dropped = false;
        {
            std::unique_lock lock(mutex_);
            requested_.push_back(path);
            heads_.push_back(head.substr(0, head.find("\r\n\r\n")));
            if (auto found = routes_.find(path); found != routes_.end()) {
                dropped = found->second.dropped_first > 0;
                if (dropped) --found->second.dropped_first;
                answer = found->second;
            }
            if (answer.stalled) ended_.wait(lock, [this] { return ending_; });
        }
        if (!answer.stalled && !dropped) {
            const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) +
                                      " Answer\r\nContent-Type: " + answer.content_type +
                                      "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + answer.body;
            for (std::size_t sent = 0; sent < reply.size();) {
                const ssize_t n =
                    ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
        }
        ::close(connection);
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool ending_ = false;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requested_;
    std::vector<std::string> heads_;
    std::vector<std::thread> connections_;
};

}  // namespace test_support
