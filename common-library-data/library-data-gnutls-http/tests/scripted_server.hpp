/*
 * Runs a small HTTP server inside the test process, with one acceptor thread and one thread per
 * accepted connection, which the destructor stops and joins. The acceptor registers a socket and
 * starts its thread, which cuts request heads out of the byte stream, records them, asks the
 * script and sends the bytes it returns. One mutex guards the recorded heads and the open sockets,
 * so a test can query them while requests are being served.
 */
#pragma once
// A small HTTP server of the tests on 127.0.0.1: it reads each request head of a connection and
// writes what its script answers for it, keeping the connection for the next request unless the
// answer says to close it. It records every request head and counts connections.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gnutls_http_test {

struct Answer {
    std::string bytes;
    // Closes the connection after the answer (an empty answer closes it at once).
    bool close = false;
    // Holds the connection without answering until the server ends.
    bool silent = false;
};

class ScriptedServer {
  public:
    using Script = std::function<Answer(const std::string& head)>;

    explicit ScriptedServer(Script script) : script_(std::move(script)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zero-initialisation leaves port 0, so the kernel picks a free port and getsockname reads
        // it back. The socket listens before the constructor returns, so a client may connect at
        // once.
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
    ~ScriptedServer() {
        // Set before the shutdown that wakes accept4, so a connection accepted at that moment is
        // closed instead of served.
        ending_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        {
            // With the acceptor joined, open_ can gain no more sockets; shutting these down ends
            // reads that would otherwise block the joins below.
            std::lock_guard lock(mutex_);
            for (const int connection : open_) ::shutdown(connection, SHUT_RDWR);
        }
        // Joined without the mutex, because each connection thread takes it in finish before it
        // can end.
        for (std::thread& connection : connections_) connection.join();
        ::close(listener_);
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> heads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }
    int connections() const { return accepted_; }
    std::size_t open_connections() const {
        std::lock_guard lock(mutex_);
        return open_.size();
    }
    // Returns once a connection has ended, or after a while.
    void wait_for_change() const {
        // There is no predicate: a notification, a spurious wake-up or 200 ms ends the wait, so
        // callers re-check their condition in a loop.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(200));
    }

  private:
    void accept_loop() {
        for (;;) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0 || ending_) {
                if (connection >= 0) ::close(connection);
                return;
            }
            ++accepted_;
            // Keeps the socket's registration and its thread's storage in one step; finish needs
            // the same mutex, so it cannot remove the socket before it is listed.
            std::lock_guard lock(mutex_);
            open_.push_back(connection);
            connections_.emplace_back([this, connection] { serve(connection); });
        }
    }

    void serve(int connection) {
        std::string received;
        char buffer[4096];
        for (;;) {
            std::size_t end = received.find("\r\n\r\n");
            while (end == std::string::npos) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0) return finish(connection);
                received.append(buffer, static_cast<std::size_t>(got));
                end = received.find("\r\n\r\n");
            }
            // The 4 covers the blank line's "\r\n\r\n": for "GET / HTTP/1.1\r\nHost: a\r\n\r\n"
            // end is 23 and the head 27 bytes. Bytes after it stay in received and begin the next
            // head.
            const std::string head = received.substr(0, end + 4);
            received.erase(0, end + 4);
            {
                std::lock_guard lock(mutex_);
                heads_.push_back(head);
            }
            // Called without the mutex on the connection's own thread, so scripts sharing state
            // across connections must synchronise it themselves.
            const Answer answer = script_(head);
            if (answer.silent) {
                while (::read(connection, buffer, sizeof buffer) > 0) {
                }
                return finish(connection);
            }
            for (std::size_t sent = 0; sent < answer.bytes.size();) {
                // send may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a
                // vanished client into an error return instead of a SIGPIPE that would end the
                // test process.
                const ssize_t wrote = ::send(connection, answer.bytes.data() + sent,
                                             answer.bytes.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0) return finish(connection);
                sent += static_cast<std::size_t>(wrote);
            }
            if (answer.close) return finish(connection);
        }
    }

    void finish(int connection) {
        ::shutdown(connection, SHUT_RDWR);
        // Erasing and closing under one lock keeps the destructor from shutting down a descriptor
        // number that was already closed and reused.
        std::lock_guard lock(mutex_);
        std::erase(open_, connection);
        ::close(connection);
        changed_.notify_all();
    }

    Script script_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> ending_{false};
    std::atomic<int> accepted_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> heads_;
    std::vector<int> open_;
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

// A response with a length.
inline std::string response(const std::string& status, const std::string& body,
                            const std::string& fields = "") {
    // Each entry in fields must end with "\r\n", as the blank line follows directly. ("200 OK",
    // "hi") gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi".
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           fields + "\r\n" + body;
}

}  // namespace gnutls_http_test
