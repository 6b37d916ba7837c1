// Fetches against servers of the test on 127.0.0.1: heads, bodies of every framing, redirects,
// kept connections, failures and time limits, holding and stopping, the proxy variables, and
// https against openssl's s_server with an authority of the test.
#include "gnutls_http/http_fetch.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

#include "scripted_server.hpp"
#include "tls_test_server.hpp"

namespace {

using namespace std::chrono_literals;
using gnutls_http::BodyTaken;
using gnutls_http::FetchSettings;
using gnutls_http::HttpAgent;
using gnutls_http_test::Answer;
using gnutls_http_test::response;
using gnutls_http_test::ScriptedServer;
using testing::HasSubstr;
using testing::StartsWith;

struct Outcome {
    long status = 0;
    gnutls_http::HeaderList fields;
    std::string body;
    std::optional<gnutls_http::FetchFailure> failure;
};

// Keeps what a fetch hands over; `answer` says what each body piece gets back.
class Collector : public gnutls_http::FetchReceiver {
  public:
    std::function<BodyTaken(std::size_t received)> answer = [](std::size_t) {
        return BodyTaken::more;
    };
    std::promise<Outcome> ended;

    void on_head(long status, const gnutls_http::HeaderList& fields) override {
        outcome_.status = status;
        outcome_.fields = fields;
    }
    BodyTaken on_body(std::span<const std::uint8_t> bytes) override {
        outcome_.body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return answer(outcome_.body.size());
    }
    void on_end(std::optional<gnutls_http::FetchFailure> failure) override {
        outcome_.failure = std::move(failure);
        ended.set_value(std::move(outcome_));
    }

  private:
    Outcome outcome_;
};

class HttpFetch : public testing::Test {
  protected:
    HttpFetch() : work_(context_.get_executor()), runner_([this] { context_.run(); }) {}
    ~HttpFetch() override {
        work_.reset();
        context_.stop();
        runner_.join();
    }

    Outcome fetch(const HttpAgent& agent, const std::string& url, FetchSettings settings = {}) {
        auto collector = std::make_shared<Collector>();
        auto ended = collector->ended.get_future();
        agent.start(url, std::move(settings), collector);
        if (ended.wait_for(30s) != std::future_status::ready) ADD_FAILURE() << "no end: " << url;
        return ended.get();
    }
    Outcome fetch(const std::string& url, FetchSettings settings = {}) {
        return fetch(HttpAgent(context_), url, std::move(settings));
    }

    boost::asio::io_context context_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::thread runner_;
};

FetchSettings following(long redirects) {
    FetchSettings settings;
    settings.redirect_limit = redirects;
    return settings;
}

TEST_F(HttpFetch, SendsItsRequestAndGivesTheFinalHeadAfterInterimAnswers) {
    ScriptedServer server([](const std::string&) {
        return Answer{"HTTP/1.1 100 Continue\r\n\r\n" +
                      response("201 Created", "made", "X-First: 1\r\nx-second: two\r\n")};
    });
    FetchSettings settings;
    settings.user_agent = "agent/1";
    const Outcome got = fetch(server.url("/path/x?q=1&r=%20"), settings);
    ASSERT_FALSE(got.failure) << got.failure->text;
    EXPECT_EQ(got.status, 201);
    EXPECT_EQ(got.body, "made");
    EXPECT_THAT(got.fields, testing::ElementsAre(testing::Pair("Content-Length", "4"),
                                                 testing::Pair("X-First", "1"),
                                                 testing::Pair("x-second", "two")));
    EXPECT_EQ(server.heads().at(0),
              "GET /path/x?q=1&r=%20 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                  "\r\nUser-Agent: agent/1\r\nAccept: */*\r\n\r\n");
}

TEST_F(HttpFetch, ReadsEveryBodyFraming) {
    struct Case {
        const char* name;
        std::string answer;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"length", response("200 OK", "by length"), "by length"},
        {"chunks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
         "chunked\r\n\r\n3\r\nchu\r\n6;x=y\r\nnked!!\r\n0\r\n\r\n",
         "chunked!!"},
        {"close", "HTTP/1.0 200 OK\r\n\r\nuntil the end", "until the end"},
        {"none", "HTTP/1.1 204 No Content\r\n\r\n", ""},
    };
    for (const Case& one : cases) {
        ScriptedServer server([&](const std::string&) { return Answer{one.answer, true}; });
        const Outcome got = fetch(server.url("/"));
        ASSERT_FALSE(got.failure) << one.name << ": " << got.failure->text;
        EXPECT_EQ(got.body, one.body) << one.name;
    }
    ScriptedServer cut([](const std::string&) {
        return Answer{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", true};
    });
    const Outcome partial = fetch(cut.url("/"));
    ASSERT_TRUE(partial.failure);
    EXPECT_TRUE(partial.failure->response_started);
    EXPECT_THAT(partial.failure->text, StartsWith("Transferred a partial file"));
    ScriptedServer head([](const std::string&) { return Answer{response("200 OK", "")}; });
    FetchSettings heading;
    heading.head = true;
    EXPECT_FALSE(fetch(head.url("/"), heading).failure);
    EXPECT_THAT(head.heads().at(0), StartsWith("HEAD / HTTP/1.1\r\n"));
}

TEST_F(HttpFetch, FollowsRedirectsToHttpAndHttpsOnlyUpToTheLimit) {
    ScriptedServer server([](const std::string& head) {
        if (head.starts_with("GET /a "))
            return Answer{response("301 Moved", "gone", "Location: b?x=1#part\r\n")};
        if (head.starts_with("GET /b?x=1 "))
            return Answer{response("307 Again", "", "Location: /c\r\n")};
        if (head.starts_with("GET /c ")) return Answer{response("200 OK", "arrived")};
        return Answer{response("302 Found", "", "Location: file:///etc/passwd\r\n")};
    });
    const Outcome arrived = fetch(server.url("/a"), following(5));
    ASSERT_FALSE(arrived.failure) << arrived.failure->text;
    EXPECT_EQ(arrived.status, 200);
    EXPECT_EQ(arrived.body, "arrived");
    // The redirects' bodies were read off, so one connection carried all three requests.
    EXPECT_EQ(server.connections(), 1);
    const Outcome unfollowed = fetch(server.url("/a"), following(0));
    EXPECT_EQ(unfollowed.status, 301);
    EXPECT_EQ(unfollowed.body, "gone");
    const Outcome limited = fetch(server.url("/a"), following(1));
    ASSERT_TRUE(limited.failure);
    EXPECT_THAT(limited.failure->text, HasSubstr("Maximum (1) redirects followed"));
    const Outcome away = fetch(server.url("/away"), following(5));
    ASSERT_TRUE(away.failure);
    EXPECT_THAT(away.failure->text, StartsWith("Unsupported protocol"));
    const Outcome file = fetch("file:///etc/hostname");
    ASSERT_TRUE(file.failure);
    EXPECT_THAT(file.failure->text, StartsWith("Unsupported protocol"));
}

TEST_F(HttpFetch, KeepsConnectionsPerAgentAndLeavesThoseThePeerClosed) {
    ScriptedServer server([](const std::string& head) {
        // The connection of /closing ends after its answer, which does not say so.
        return Answer{response("200 OK", "fine"), head.starts_with("GET /closing ")};
    });
    const HttpAgent agent(context_);
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(fetch(agent, server.url("/kept")).body, "fine");
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(fetch(agent, server.url("/closing")).body, "fine");
    EXPECT_EQ(fetch(agent, server.url("/kept")).body, "fine");
    EXPECT_EQ(server.connections(), 2);
    // Another agent keeps its own.
    EXPECT_EQ(fetch(server.url("/kept")).body, "fine");
    EXPECT_EQ(server.connections(), 3);
}

TEST_F(HttpFetch, FailuresSayWhatFailedAndTheTimeLimitEndsASilentServer) {
    const int bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = std::to_string(ntohs(address.sin_port));
    const Outcome refused = fetch("http://127.0.0.1:" + port + "/");
    ::close(bound);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->text,
              "Couldn't connect to server: Failed to connect to 127.0.0.1 port " + port +
                  ": Connection refused");
    ScriptedServer empty([](const std::string&) { return Answer{"", true}; });
    EXPECT_EQ(fetch(empty.url("/")).failure.value_or(gnutls_http::FetchFailure{}).text,
              "Empty reply from server");
    ScriptedServer silent([](const std::string&) { return Answer{"", false, true}; });
    FetchSettings limited;
    limited.time_limit = 300ms;
    const auto started = std::chrono::steady_clock::now();
    const Outcome timed_out = fetch(silent.url("/"), limited);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(timed_out.failure);
    EXPECT_EQ(timed_out.failure->text, "Timeout was reached: the fetch took longer than 300 ms");
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 10s);
}

// Every socket of the process (the test's servers make theirs so too) is close-on-exec, as
// /proc tells without touching the descriptors (which the servers' threads may close meanwhile).
bool every_socket_closes_on_exec() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code unreadable;
        const auto target = std::filesystem::read_symlink(entry.path(), unreadable);
        if (unreadable || !target.string().starts_with("socket:")) continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string key;
        std::string flags;
        while (info >> key >> flags && key != "flags:") {
        }
        if (key == "flags:" && !(std::stoul(flags, nullptr, 8) & O_CLOEXEC)) return false;
    }
    return true;
}

TEST_F(HttpFetch, AHeldFetchWaitsForResumeAndAStoppedOneClosesItsConnection) {
    const std::string big(3 << 20, 'b');
    ScriptedServer server([&](const std::string&) { return Answer{response("200 OK", big)}; });
    auto collector = std::make_shared<Collector>();
    std::promise<void> held;
    collector->answer = [&, first = true](std::size_t) mutable {
        if (!first) return BodyTaken::more;
        first = false;
        held.set_value();
        return BodyTaken::hold;
    };
    auto ended = collector->ended.get_future();
    auto fetch = HttpAgent(context_).start(server.url("/"), {}, collector);
    ASSERT_EQ(held.get_future().wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(every_socket_closes_on_exec());
    fetch->resume();
    ASSERT_EQ(ended.wait_for(30s), std::future_status::ready);
    const Outcome whole = ended.get();
    ASSERT_FALSE(whole.failure) << whole.failure->text;
    EXPECT_EQ(whole.body, big);
    // The last handle of the agent's pool goes, and the kept connection with it.
    fetch.reset();

    auto stopping = std::make_shared<Collector>();
    std::promise<void> stopped;
    stopping->answer = [&, first = true](std::size_t) mutable {
        if (first) stopped.set_value();
        first = false;
        return BodyTaken::stop;
    };
    HttpAgent(context_).start(server.url("/"), {}, stopping);
    ASSERT_EQ(stopped.get_future().wait_for(30s), std::future_status::ready);
    // The server's write of the rest fails once the connection is gone, and it lets it go.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (server.open_connections() > 0 && std::chrono::steady_clock::now() < deadline)
        server.wait_for_change();
    EXPECT_EQ(server.open_connections(), 0u);
}

// Sets the variables for one scope and puts the old values back; no fetch runs while it does.
// NOLINTBEGIN(concurrency-mt-unsafe): the io thread reads them only during a fetch.
class Environment {
  public:
    explicit Environment(std::initializer_list<std::pair<const char*, std::string>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, value.c_str(), 1);
        }
    }
    ~Environment() {
        for (const auto& [name, old] : saved_)
            old ? ::setenv(name.c_str(), old->c_str(), 1) : ::unsetenv(name.c_str());
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
// NOLINTEND(concurrency-mt-unsafe)

TEST_F(HttpFetch, GoesThroughTheProxyThatTheEnvironmentNames) {
    ScriptedServer proxy([](const std::string& head) {
        if (head.starts_with("CONNECT ")) return Answer{response("403 Forbidden", ""), true};
        return Answer{response("200 OK", "from the proxy")};
    });
    ScriptedServer origin([](const std::string&) { return Answer{response("200 OK", "direct")}; });
    const std::string proxy_url = "http://user:pa%20ss@127.0.0.1:" + std::to_string(proxy.port());
    {
        Environment set({{"http_proxy", proxy_url},
                         {"https_proxy", proxy_url},
                         {"no_proxy", "localhost, .example.test"}});
        EXPECT_EQ(fetch("http://127.0.0.2:81/x?y=1").body, "from the proxy");
        EXPECT_THAT(proxy.heads().at(0),
                    StartsWith("GET http://127.0.0.2:81/x?y=1 HTTP/1.1\r\nHost: 127.0.0.2:81\r\n"));
        EXPECT_THAT(proxy.heads().at(0),
                    HasSubstr("\r\nProxy-Authorization: Basic dXNlcjpwYSBzcw==\r\n"));
        const Outcome tunnel = fetch("https://127.0.0.2:8443/");
        ASSERT_TRUE(tunnel.failure);
        EXPECT_THAT(tunnel.failure->text, HasSubstr("CONNECT tunnel failed, response 403"));
        EXPECT_THAT(proxy.heads().at(1),
                    StartsWith("CONNECT 127.0.0.2:8443 HTTP/1.1\r\nHost: 127.0.0.2:8443\r\n"));
    }
    {
        Environment set({{"http_proxy", proxy_url}, {"no_proxy", "127.0.0.1"}});
        EXPECT_EQ(fetch(origin.url("/")).body, "direct");
    }
    {
        Environment set({{"http_proxy", "socks5://127.0.0.1:1"}});
        const Outcome refused = fetch(origin.url("/"));
        ASSERT_TRUE(refused.failure);
        EXPECT_THAT(refused.failure->text, StartsWith("Unsupported proxy syntax"));
    }
    EXPECT_EQ(proxy.heads().size(), 2u);
}

TEST_F(HttpFetch, HttpsVerifiesThePeerAgainstTheSystemAndTheGivenAuthorities) {
    const gnutls_http_test::TlsTestServer server("a body over TLS");
    FetchSettings trusting;
    trusting.authorities_file = server.authority_file();
    const Outcome trusted = fetch(server.url("127.0.0.1"), trusting);
    ASSERT_FALSE(trusted.failure) << trusted.failure->text;
    EXPECT_EQ(trusted.status, 200);
    EXPECT_EQ(trusted.body, "a body over TLS");
    // The server's authority is none of the system's.
    const Outcome untrusted = fetch(server.url("127.0.0.1"));
    ASSERT_TRUE(untrusted.failure);
    EXPECT_THAT(untrusted.failure->text,
                StartsWith("SSL certificate problem: certificate verify error: "));
    // The certificate names 127.0.0.1 only.
    const Outcome misnamed = fetch(server.url("localhost"), trusting);
    ASSERT_TRUE(misnamed.failure);
    EXPECT_THAT(misnamed.failure->text, HasSubstr("does not match"));
}

}  // namespace
