// GETs against a small HTTP server of the test on 127.0.0.1: bodies and statuses, redirects,
// refused connections and protocols, a silent server's time limit, the body limit and the
// transfer on the blocking pool.
#include "node_http_client/http_get.hpp"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using node_http_client::http_get;
using node_http_client::HttpGetRequest;
using testing::HasSubstr;
using testing::StartsWith;

// Answers each request with the raw response of its path; a path without one gets no answer
// until the server ends. Connections are served one after another.
class LocalHttpServer {
  public:
    explicit LocalHttpServer(std::map<std::string, std::string> responses)
        : responses_(std::move(responses)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::system_error(errno, std::generic_category(),
                                    "the local HTTP server's socket");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    void serve() {
        while (!stopping_) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0) break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            const std::string path = request.substr(4, request.find(' ', 4) - 4);
            if (const auto found = responses_.find(path); found != responses_.end()) {
                ::write(connection, found->second.data(), found->second.size());
                ::close(connection);
            } else {
                silent_.push_back(connection);
            }
        }
        for (const int connection : silent_) ::close(connection);
    }

    std::map<std::string, std::string> responses_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<int> silent_;
    std::thread thread_;
};

HttpGetRequest get(std::string url) {
    HttpGetRequest request;
    request.url = std::move(url);
    return request;
}

std::string response(const std::string& status, const std::string& body,
                     const std::string& headers = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

TEST(HttpGet, GivesTheStatusAndTheWholeBodyOfAnyStatus) {
    LocalHttpServer server({{"/ip", response("200 OK", "  192.0.2.7\n")},
                            {"/missing", response("404 Not Found", "no such page")}});
    const auto ok = http_get(get(server.url("/ip")));
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "  192.0.2.7\n");
    const auto missing = http_get(get(server.url("/missing")));
    ASSERT_TRUE(missing) << missing.error();
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "no such page");
}

TEST(HttpGet, FollowsRedirectsWithinHttpOnly) {
    LocalHttpServer server(
        {{"/old", response("302 Found", "", "Location: /new\r\n")},
         {"/new", response("200 OK", "moved here")},
         {"/away", response("302 Found", "", "Location: file:///etc/passwd\r\n")}});
    const auto moved = http_get(get(server.url("/old")));
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(moved->body, "moved here");
    HttpGetRequest unfollowed = get(server.url("/old"));
    unfollowed.redirect_limit = 0;
    EXPECT_EQ(http_get(unfollowed)->status, 302);
    const auto away = http_get(get(server.url("/away")));
    ASSERT_FALSE(away);
    EXPECT_THAT(away.error(), StartsWith("Unsupported protocol"));
}

TEST(HttpGet, RefusesOtherProtocolsAndReportsRefusedConnections) {
    const auto file = http_get(get("file:///etc/hostname"));
    ASSERT_FALSE(file);
    EXPECT_THAT(file.error(), StartsWith("Unsupported protocol"));
    // A port bound without listening refuses connections.
    const int bound = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length);
    const auto refused =
        http_get(get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"));
    ::close(bound);
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), StartsWith("Couldn't connect to server: "));
}

TEST(HttpGet, ASilentServerEndsAtTheTimeLimit) {
    LocalHttpServer server({});
    HttpGetRequest request = get(server.url("/silent"));
    request.time_limit = 300ms;
    const auto started = std::chrono::steady_clock::now();
    const auto outcome = http_get(request);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(outcome);
    EXPECT_THAT(outcome.error(), StartsWith("Timeout was reached"));
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 10s);
}

TEST(HttpGet, ABodyPastItsLimitFailsTheTransfer) {
    LocalHttpServer server({{"/big", response("200 OK", std::string(5000, 'x'))}});
    HttpGetRequest request = get(server.url("/big"));
    request.body_limit = 4096;
    const auto outcome = http_get(request);
    ASSERT_FALSE(outcome);
    EXPECT_THAT(outcome.error(), HasSubstr("body larger than 4096 bytes"));
}

TEST(HttpGet, TheAsynchronousFormRunsOnTheBlockingPool) {
    LocalHttpServer server({{"/ip", response("200 OK", "2001:db8::1")}});
    std::promise<std::pair<std::string, std::string>> finished;
    ASSERT_TRUE(node_http_client::http_get_async(
        get(server.url("/ip")), [&finished](node_http_client::HttpGetOutcome outcome) {
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            finished.set_value({outcome ? outcome->body : outcome.error(), name});
        }));
    auto result = finished.get_future();
    ASSERT_EQ(result.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(result.get(),
              std::make_pair(std::string("2001:db8::1"), std::string("addon-blocking")));
}

TEST(HttpClient, OneClientServesManyThreadsAtOnceWithItsSettings) {
    LocalHttpServer server({{"/a", response("200 OK", "first")},
                            {"/b", response("200 OK", "second")},
                            {"/big", response("200 OK", std::string(100, 'x'))}});
    HttpGetRequest settings;
    settings.body_limit = 64;
    const auto client = node_http_client::HttpClient::create(settings);
    ASSERT_TRUE(client) << client.error();
    std::vector<std::future<std::vector<std::string>>> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.push_back(std::async(std::launch::async, [&client, &server, thread] {
            std::vector<std::string> bodies;
            for (int round = 0; round < 5; ++round) {
                const auto outcome = client->get(server.url((thread + round) % 2 ? "/b" : "/a"));
                bodies.push_back(outcome ? outcome->body : outcome.error());
            }
            return bodies;
        }));
    for (int thread = 0; thread < 8; ++thread) {
        const auto bodies = threads[thread].get();
        for (int round = 0; round < 5; ++round)
            EXPECT_EQ(bodies[round], (thread + round) % 2 ? "second" : "first");
    }
    const auto big = client->get(server.url("/big"));
    ASSERT_FALSE(big);
    EXPECT_THAT(big.error(), HasSubstr("body larger than 64 bytes"));
}

}  // namespace
