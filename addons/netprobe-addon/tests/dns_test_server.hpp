#pragma once
// DNS messages for the tests and a small DNS server on 127.0.0.1 (UDP) that answers each query
// from a table of its own, keeps silent for names it lacks, and counts what it was asked.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace netprobe_test {

// A name in wire form ("a.test" or "a.test.").
inline std::vector<std::uint8_t> wire_name(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    while (at < name.size()) {
        std::size_t end = name.find('.', at);
        if (end == std::string::npos) end = name.size();
        bytes.push_back(static_cast<std::uint8_t>(end - at));
        bytes.insert(bytes.end(), name.begin() + static_cast<long>(at),
                     name.begin() + static_cast<long>(end));
        at = end + 1;
    }
    bytes.push_back(0);
    return bytes;
}

inline void put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

struct TestRecord {
    std::string owner;  // empty: a pointer to the question's name
    std::uint16_t type = 1;
    std::vector<std::uint8_t> data;
};

inline std::vector<std::uint8_t> ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c,
                                      std::uint8_t d) {
    return {a, b, c, d};
}
inline std::vector<std::uint8_t> ipv6(const char* text) {
    std::vector<std::uint8_t> bytes(16);
    inet_pton(AF_INET6, text, bytes.data());
    return bytes;
}
inline std::vector<std::uint8_t> txt(const std::vector<std::string>& texts) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& text : texts) {
        bytes.push_back(static_cast<std::uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

// A response to the question with the records and the response code.
inline std::vector<std::uint8_t> response(std::uint16_t id, const std::string& name,
                                          std::uint16_t type,
                                          const std::vector<TestRecord>& records,
                                          std::uint8_t rcode = 0) {
    std::vector<std::uint8_t> bytes;
    put16(bytes, id);
    put16(bytes, static_cast<std::uint16_t>(0x8180 | rcode));
    put16(bytes, 1);
    put16(bytes, static_cast<std::uint16_t>(records.size()));
    put16(bytes, 0);
    put16(bytes, 0);
    const auto question = wire_name(name);
    bytes.insert(bytes.end(), question.begin(), question.end());
    put16(bytes, type);
    put16(bytes, 1);
    for (const TestRecord& record : records) {
        if (record.owner.empty()) {
            put16(bytes, 0xC00C);
        } else {
            const auto owner = wire_name(record.owner);
            bytes.insert(bytes.end(), owner.begin(), owner.end());
        }
        put16(bytes, record.type);
        put16(bytes, 1);
        put16(bytes, 0);
        put16(bytes, 60);
        put16(bytes, static_cast<std::uint16_t>(record.data.size()));
        bytes.insert(bytes.end(), record.data.begin(), record.data.end());
    }
    return bytes;
}

// The answer of one name and type: records and a response code.
struct TestAnswer {
    std::vector<TestRecord> records;
    std::uint8_t rcode = 0;
};

class TestDnsServer {
  public:
    using Key = std::pair<std::string, std::uint16_t>;

    explicit TestDnsServer(std::map<Key, TestAnswer> answers) : answers_(std::move(answers)) {
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::system_error(errno, std::generic_category(), "the test DNS server's socket");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TestDnsServer() {
        stopping_ = true;
        thread_.join();
        ::close(socket_);
    }
    std::uint16_t port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    int asked(const std::string& name, std::uint16_t type) {
        const std::lock_guard lock(mutex_);
        return asked_[{name, type}];
    }

  private:
    void serve() {
        std::uint8_t buffer[1500];
        while (!stopping_) {
            pollfd ready{socket_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            const ssize_t got = ::recvfrom(socket_, buffer, sizeof buffer, 0,
                                           reinterpret_cast<sockaddr*>(&peer), &length);
            if (got < 17) continue;
            const std::uint16_t id = static_cast<std::uint16_t>(buffer[0] << 8 | buffer[1]);
            std::string name;
            std::size_t at = 12;
            while (at < static_cast<std::size_t>(got) && buffer[at] != 0) {
                if (!name.empty()) name.push_back('.');
                name.append(reinterpret_cast<const char*>(buffer + at + 1), buffer[at]);
                at += 1 + buffer[at];
            }
            const std::uint16_t type =
                static_cast<std::uint16_t>(buffer[at + 1] << 8 | buffer[at + 2]);
            {
                const std::lock_guard lock(mutex_);
                ++asked_[{name, type}];
            }
            const auto found = answers_.find({name, type});
            if (found == answers_.end()) continue;
            const auto reply = response(id, name, type, found->second.records, found->second.rcode);
            ::sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer),
                     length);
        }
    }

    std::map<Key, TestAnswer> answers_;
    int socket_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::map<Key, int> asked_;
    std::thread thread_;
};

}  // namespace netprobe_test
