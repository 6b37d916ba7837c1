// Port files under real conditions: a hub that finds its start port taken on 127.0.0.1, and a
// reader that reads the file while its hub rewrites it.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "test_probe.hpp"

namespace {

class PortFileRace : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = ::testing::TempDir() + "port-race-" + std::to_string(::getpid());
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::vector<std::string> settings() const {
        return {"--log-level=off", "--rooting-directory=" + root_, "--log-directory-suffix=ports"};
    }
    std::string root_;
};

// A listening socket on 127.0.0.1 at the given port (0: any free port), closed with the value.
class Listener {
  public:
    explicit Listener(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_port = htons(port);
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof in;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 ||
            ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&in), &length) != 0)
            return;
        port_ = ntohs(in.sin_port);
    }
    ~Listener() {
        if (fd_ >= 0) ::close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    std::uint16_t port() const { return port_; }

  private:
    int fd_;
    std::uint16_t port_ = 0;
};

// A hub whose start port is taken moves on port by port until a bind succeeds, and announces and
// writes the port it got. Ports others hold on this machine only add attempts.
TEST_F(PortFileRace, BusyPortsMoveTheHubOn) {
    const Listener first(0);
    ASSERT_NE(first.port(), 0);
    const Listener second(static_cast<std::uint16_t>(first.port() + 1));
    const auto hub =
        launch_test::run_probe(settings(), {"VUDO_PROBE_MODE=hub-bind", "VUDO_PROBE_CLIENT_TYPE=11",
                                            "VUDO_PROBE_PORT=" + std::to_string(first.port())});
    ASSERT_EQ(hub.status, 0) << hub.out;
    const std::string bound = hub.line("probe-hub-bound: ");
    unsigned port = 0;
    unsigned attempts = 0;
    unsigned announced = 0;
    ASSERT_EQ(std::sscanf(bound.c_str(), "127.0.0.1:%u attempts %u announced %u", &port, &attempts,
                          &announced),
              3)
        << hub.out;
    EXPECT_GT(port, first.port() + (second.port() ? 1u : 0u));
    EXPECT_LE(port, first.port() + 254u);
    EXPECT_EQ(attempts, port - first.port() + 1);
    EXPECT_EQ(announced, port);
    std::ifstream in(hub.line("probe-port-path: "));
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, std::to_string(port)) << hub.out;
}

// A reader that reads the port file while its hub rewrites it always finds a whole port: the
// writer replaces the file by renaming a complete one over it.
TEST_F(PortFileRace, ReaderNeverSeesAHalfWrittenPort) {
    std::vector<std::string> argv_text{VUDO_PROTO_LAUNCH_PROBE};
    for (const auto& setting : settings()) argv_text.push_back(setting);
    const std::vector<std::string> env_text{"VUDO_PROBE_MODE=port-rewrite",
                                            "VUDO_PROBE_CLIENT_TYPE=11", "VUDO_PROBE_PORT=20188",
                                            "VUDO_PROBE_REWRITES=3000", "PATH=/usr/bin:/bin"};
    std::vector<char*> argv;
    for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (const auto& e : env_text) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    ASSERT_EQ(spawned, 0);

    // Read the child's output as it comes; between pieces, read the port file.
    std::string out;
    std::string path;
    std::size_t reads = 0;
    std::vector<std::string> torn;
    for (bool open = true; open;) {
        pollfd ready{fds[0], POLLIN, 0};
        if (::poll(&ready, 1, path.empty() ? 10000 : 0) > 0) {
            char buf[4096];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) open = false;
            if (n > 0) out.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t tag = out.find("probe-port-path: ");
        if (path.empty() && tag != std::string::npos && out.find('\n', tag) != std::string::npos) {
            const std::size_t start = tag + std::string("probe-port-path: ").size();
            path = out.substr(start, out.find('\n', tag) - start);
        }
        if (path.empty()) continue;
        std::ifstream in(path);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++reads;
        if (content != "20188" && content != "20189") torn.push_back(content);
    }
    ::close(fds[0]);
    int status = -1;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("probe-rewrites-done"), std::string::npos) << out;
    EXPECT_GT(reads, 0u) << out;
    EXPECT_TRUE(torn.empty()) << torn.size() << " torn reads of " << reads << ", first: \""
                              << torn.front() << "\"";
}

}  // namespace
