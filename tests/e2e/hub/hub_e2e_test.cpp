// The hub end to end: a hub-host process on 127.0.0.1 and Node `ws` clients that find it by its
// port file, exchange packets in the three encodings, and check the failure cases.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a command to its end; its standard output and error, and its exit status.
std::pair<int, std::string> run(const std::vector<std::string>& argv,
                                const std::vector<std::string>& env = {}) {
    int pipe_fd[2];
    if (::pipe2(pipe_fd, O_CLOEXEC) != 0) return {-1, "pipe"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fd[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe_fd[0]);
    std::vector<std::string> environment(env);
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fd[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fd[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(pipe_fd[0]);
    if (spawned != 0) return {-1, "spawn failed"};
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A listening socket on 127.0.0.1 held for the test.
class HeldPort {
  public:
    explicit HeldPort(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_port = htons(port);
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        held_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 &&
                ::listen(fd_, 1) == 0;
    }
    ~HeldPort() { release(); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    bool held() const { return held_; }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
    bool held_ = false;
};

// A child process whose standard output the test reads, killed with the value. Its root
// directory (where it logs) is made before it starts.
class Child {
  public:
    Child(const fs::path& root, std::vector<std::string> argv) : root_(root) {
        // A root that is a file stays one: a case may want the child to find no directory.
        std::error_code ignored;
        fs::create_directories(root, ignored);
        if (::pipe2(out_, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out_[1], 1);
        posix_spawn_file_actions_addclose(&actions, out_[0]);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out_[1]);
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_[0]);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

  protected:
    // Appends what the child prints next to the output, waiting for it up to the deadline; false
    // once the child's output has ended.
    bool read_more(Clock::time_point deadline) {
        pollfd p{out_[0], POLLIN, 0};
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (::poll(&p, 1, std::max(left, 1)) <= 0) return true;
        char buffer[512];
        const ssize_t n = ::read(out_[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, n);
        return true;
    }

    fs::path root_;
    std::string output_;

  private:
    pid_t pid_ = -1;
    int out_[2] = {-1, -1};
};

// How often `text` occurs in `content`.
std::size_t occurrences(const std::string& content, const std::string& text) {
    std::size_t count = 0;
    for (auto at = content.find(text); at != std::string::npos; at = content.find(text, at + 1))
        ++count;
    return count;
}

// One hub-host process.
class HubHost : public Child {
  public:
    HubHost(const fs::path& root, std::int32_t type, std::vector<std::string> extra,
            bool console_log = false)
        : Child(root, arguments(root, type, std::move(extra), console_log)), type_(type) {}

    // The port of the next "hub-host listening: " line, waiting up to the deadline.
    int wait_listening(std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            const auto at = output_.find("hub-host listening: ", consumed_);
            if (const auto end = at == std::string::npos ? at : output_.find('\n', at);
                end != std::string::npos) {
                consumed_ = end;
                return std::stoi(output_.substr(at + 20));
            }
            if (!read_more(deadline)) return -1;
        }
        return -1;
    }

    // The content of this hub's port file below the root once it holds `port`, waiting up to
    // the deadline (the in-process channel is set before the file is written).
    std::string port_file_once(int port) const {
        const std::string name =
            "server-port-info-" + std::to_string(type_) + "-" + std::to_string(pid()) + ".txt";
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        std::string content;
        while (Clock::now() < deadline && content != std::to_string(port)) {
            for (const auto& entry : fs::recursive_directory_iterator(root_))
                if (entry.path().filename() == name) content = read_file(entry.path());
            if (content != std::to_string(port)) ::usleep(10000);
        }
        return content;
    }

    // Whether the hub prints the text, waiting for it up to the limit.
    bool printed(const std::string& text, std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (output_.find(text) == std::string::npos)
            if (Clock::now() >= deadline || !read_more(deadline)) return false;
        return true;
    }

    // Every log file below the root, concatenated.
    std::string logs() const {
        std::string text;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            if (entry.is_regular_file() &&
                entry.path().filename().string().find(".log.") != std::string::npos)
                text += read_file(entry.path());
        return text;
    }

    // Whether the logs hold the text, waiting for it up to the limit: the hub may log why it
    // ended a connection after its peer has already seen the end.
    bool logged(const std::string& text, std::chrono::seconds limit) const {
        const auto deadline = Clock::now() + limit;
        while (logs().find(text) == std::string::npos) {
            if (Clock::now() >= deadline) return false;
            ::usleep(20000);
        }
        return true;
    }

  private:
    static std::vector<std::string> arguments(const fs::path& root, std::int32_t type,
                                              std::vector<std::string> extra, bool console_log) {
        std::vector<std::string> argv = {HUB_HOST, "--hub-client-type=" + std::to_string(type),
                                         "--rooting-directory=" + root.string(),
                                         "--log-directory-suffix=hub",
                                         console_log ? "--console-log=1" : "--console-log=0"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }

    std::int32_t type_;
    std::size_t consumed_ = 0;
};

// Shuts down, from outside, the hub's listening socket on the port: the hub's accept then fails
// with EINVAL, which is not a failure to wait out.
bool shut_down_listener(pid_t pid, int port) {
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (process < 0) return false;
    bool done = false;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        const int theirs = std::stoi(entry.path().filename().string());
        const int fd = static_cast<int>(::syscall(SYS_pidfd_getfd, process, theirs, 0));
        if (fd < 0) continue;
        sockaddr_in in{};
        socklen_t length = sizeof in;
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length) == 0 &&
            in.sin_family == AF_INET && ntohs(in.sin_port) == port &&
            ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening)
            done = ::shutdown(fd, SHUT_RD) == 0 || done;
        ::close(fd);
    }
    ::close(process);
    return done;
}

// One hub-client-probe process.
class ClientProbe : public Child {
  public:
    ClientProbe(const fs::path& root, std::vector<std::string> extra)
        : Child(root, arguments(root, std::move(extra))) {}

    // The context ids of "probe received: " lines once there are `count` of them, waiting up to
    // the deadline.
    std::vector<std::string> received(std::size_t count, std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            std::vector<std::string> contexts;
            std::istringstream lines(output_);
            for (std::string line; std::getline(lines, line);)
                if (line.starts_with("probe received: ")) contexts.push_back(line.substr(16));
            if (contexts.size() >= count || Clock::now() >= deadline) return contexts;
            if (!read_more(deadline)) return contexts;
        }
    }

    // How often the text occurs in the probe's log files.
    std::size_t log_count(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.find(".log.") == std::string::npos ||
                name.find("hub-client-probe") == std::string::npos)
                continue;
            count += occurrences(read_file(entry.path()), text);
        }
        return count;
    }

    // The times, in microseconds of the records' clock, of the probe's log records whose text
    // holds `text`, in the order written.
    std::vector<std::int64_t> record_times(const std::string& text) const {
        static const std::string kTime = "\"time\": \"";
        std::vector<std::int64_t> times;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.find(".log.") == std::string::npos ||
                name.find("hub-client-probe") == std::string::npos)
                continue;
            const std::string content = read_file(entry.path());
            for (auto at = content.find(kTime); at != std::string::npos;) {
                const auto next = content.find(kTime, at + kTime.size());
                const std::string record = content.substr(at, next - at);
                std::tm time{};
                int micro = 0;
                if (record.find(text) != std::string::npos &&
                    std::sscanf(record.c_str() + kTime.size(), "%d-%d-%dT%d:%d:%d.%6d",
                                &time.tm_year, &time.tm_mon, &time.tm_mday, &time.tm_hour,
                                &time.tm_min, &time.tm_sec, &micro) == 7) {
                    time.tm_year -= 1900;
                    time.tm_mon -= 1;
                    times.push_back(static_cast<std::int64_t>(::timegm(&time)) * 1'000'000 + micro);
                }
                at = next;
            }
        }
        return times;
    }

  private:
    static std::vector<std::string> arguments(const fs::path& root,
                                              std::vector<std::string> extra) {
        std::vector<std::string> argv = {HUB_CLIENT_PROBE, "--rooting-directory=" + root.string(),
                                         "--log-directory-suffix=hub", "--console-log=0"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
};

class HubEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) /
                ("hub-e2e-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The port a hub listens on once its port file holds it too; 0, with the failure recorded,
    // when either does not come in time.
    static int serving_port(HubHost& hub) {
        const int port = hub.wait_listening(std::chrono::seconds(20));
        if (port <= 0) {
            ADD_FAILURE() << "the hub does not listen";
            return 0;
        }
        const std::string file = hub.port_file_once(port);
        if (file != std::to_string(port)) {
            ADD_FAILURE() << "the port file holds \"" << file << "\", not " << port;
            return 0;
        }
        return port;
    }

    std::pair<int, std::string> scenario(const std::string& name, int port, const HubHost& hub,
                                         std::vector<std::string> env = {}) {
        // Each setting is one literal joined with a path the build defines, not a missing comma.
        // NOLINTBEGIN(bugprone-suspicious-missing-comma)
        env.insert(env.end(),
                   {"HUB_PORT=" + std::to_string(port), "HUB_PID=" + std::to_string(hub.pid()),
                    "HUB_OUT=" + root_.string(), std::string("PROTO_ROOT=") + VIRAV_PROTO_ROOT,
                    "PROTOC=" VIRAV_PROTOC, std::string("HUB_CLIENT=") + HUB_CLIENT});
        // NOLINTEND(bugprone-suspicious-missing-comma)
        return run({"node", std::string(HUB_SCRIPTS) + "/hub_scenarios.js", name}, env);
    }

    fs::path root_;
};

// Each case runs against a hub of its own, found through its port file.
TEST_F(HubEndToEnd, NodeClientsAgainstTheHub) {
    struct Case {
        const char* scenario;
        std::vector<std::string> hub_arguments;
        std::vector<std::string> log_texts;  // the hub's log file must hold each
    };
    const Case cases[] = {
        {"exchange", {}, {"server: client online, ", "server: client offline, "}},
        {"reconnect", {}, {}},
        {"reconnectBurst", {}, {}},
        {"errors",
         {},
         {"proto decode error: ", "msg type not support: ",
          "client_info is not the connection's identity: ", "ProtoClientType error: 3",
          "Destination::TargetRemoteInfo different: ", "offline error, "}},
        {"origin", {}, {"origin not allowed: https://example.com", "origin not allowed: null"}},
        {"ping", {}, {}},
        {"frames", {}, {}},
        {"earlyFrames", {}, {}},
        {"burst", {}, {}},
        {"asArrived", {}, {}},
        {"messageBound", {}, {}},
        {"announcedOnly", {}, {}},
        {"handshakeLimit",
         {"--web-socket-hub-limits=handshake-sec=1"},
         {"handshake time limit passed"}},
        {"drain",
         {"--web-socket-hub-limits=drain-sec=1"},
         {"write time limit passed, the client does not read: 1000 ms", "offline error, "}},
        {"drainMany",
         {"--web-socket-hub-limits=drain-sec=1"},
         {"write time limit passed, the client does not read: 1000 ms", "offline error, "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        HubHost hub(root_ / c.scenario, 0, c.hub_arguments);
        const int port = serving_port(hub);
        ASSERT_GT(port, 0);
        const auto [status, out] = scenario(c.scenario, port, hub);
        EXPECT_EQ(status, 0) << out;
        for (const auto& text : c.log_texts)
            EXPECT_TRUE(hub.logged(text, std::chrono::seconds(10))) << text;
    }
}

// 4x the byte bound sent to an identity that never connects: the hub's memory stays near the
// bound, the excess is dropped with an error record, and other clients are still served.
TEST_F(HubEndToEnd, AQueueForAnAbsentIdentityStaysWithinItsByteBound) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer slows every copy of the flood many times over: a smaller bound keeps the
    // flood within the scenario's time limits.
    constexpr int kBound = 1 << 20;
#else
    constexpr int kBound = 8 << 20;
#endif
    // Under AddressSanitizer freed blocks wait in a quarantine, which the resident size counts.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the test has started no thread yet.
    ::setenv("ASAN_OPTIONS",
             (std::string(asan ? asan : "") + (asan ? ":" : "") + "quarantine_size_mb=0").c_str(),
             1);
    HubHost hub(root_, 0, {"--web-socket-hub-limits=bytes=" + std::to_string(kBound)});
    const int port = hub.wait_listening(std::chrono::seconds(20));
    ASSERT_GT(port, 0);
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's own bookkeeping grows with every allocation of the flood, so the resident
    // size says nothing about the queue there; the drop record below still shows the bound.
    const std::string measure = "HUB_MEASURE_MEMORY=0";
#else
    const std::string measure = "HUB_MEASURE_MEMORY=1";
#endif
    const auto [status, out] =
        scenario("flood", port, hub, {"HUB_QUEUE_BYTES=" + std::to_string(kBound), measure});
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(hub.logged("device queue full, packets dropped: ", std::chrono::seconds(10)));
}

// The hub listens on the loopback address only.
TEST_F(HubEndToEnd, ListensOnLoopbackOnly) {
    HubHost hub(root_, 11, {});
    const int port = hub.wait_listening(std::chrono::seconds(20));
    ASSERT_GT(port, 0);
    const auto [status, out] = run({"ss", "-Hltn", "sport = :" + std::to_string(port)});
    ASSERT_EQ(status, 0) << out;
    // Every listening socket on the port, by its local address (the fourth column).
    std::istringstream lines(out);
    std::vector<std::string> locals;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream columns(line);
        std::string state, receive, send, local;
        if (columns >> state >> receive >> send >> local) locals.push_back(local);
    }
    EXPECT_EQ(locals, std::vector<std::string>{"127.0.0.1:" + std::to_string(port)}) << out;
}

// A listener that fails moves the hub to the next port: the in-process channel (which hub-host
// prints) and the port file follow, and the new port serves clients.
TEST_F(HubEndToEnd, PortFileAndChannelFollowARebind) {
    HubHost hub(root_, 11, {});
    const int first = serving_port(hub);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(shut_down_listener(hub.pid(), first));
    const int second = hub.wait_listening(std::chrono::seconds(20));
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(hub.port_file_once(second), std::to_string(second));
    const auto [status, out] = scenario("served", second, hub);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(hub.logged("listener accept error: ", std::chrono::seconds(10)));
}

// The open descriptors of a process.
std::size_t open_descriptors(pid_t pid) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        ++count;
    return count;
}

// Out of descriptors, the hub waits before accepting again and keeps its port: with its limit
// lowered from outside to a few above what it holds, a crowd of idle connections makes accept
// fail with EMFILE; once they are gone, the same port serves a client and no re-bind happened.
TEST_F(HubEndToEnd, OutOfDescriptorsTheHubPausesAndKeepsItsPort) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' runtimes are not held to a descriptor limit this tight";
#endif
    HubHost hub(root_, 11, {});
    const int port = serving_port(hub);
    ASSERT_GT(port, 0);
    rlimit before{};
    ASSERT_EQ(::prlimit(hub.pid(), RLIMIT_NOFILE, nullptr, &before), 0);
    // The soft limit only, so that it can be raised again without privileges.
    const rlimit lowered{open_descriptors(hub.pid()) + 4, before.rlim_max};
    ASSERT_EQ(::prlimit(hub.pid(), RLIMIT_NOFILE, &lowered, nullptr), 0);
    std::vector<int> crowd;
    for (int i = 0; i < 32; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
        crowd.push_back(fd);
    }
    // Out of descriptors, the hub cannot open its log file either: the console says so.
    EXPECT_TRUE(hub.printed("Too many open files", std::chrono::seconds(20)));
    // Still under the lowered limit: the crowd's descriptors come back to the hub as their
    // handshakes end.
    for (const int fd : crowd) ::close(fd);
    const auto [status, out] = scenario("served", port, hub);
    EXPECT_EQ(status, 0) << out;
    ASSERT_EQ(::prlimit(hub.pid(), RLIMIT_NOFILE, &before, nullptr), 0);
    EXPECT_EQ(hub.port_file_once(port), std::to_string(port));
    EXPECT_EQ(hub.wait_listening(std::chrono::seconds(1)), -1) << "the hub bound another port";
}

// A client of another process finds the service manager's hub by its port file and gets what it
// queued before it connected, in order.
TEST_F(HubEndToEnd, ProbeReachesAHubOfAnotherProcessThroughItsPortFile) {
    HubHost hub(root_, 11, {});
    const int port = serving_port(hub);
    ASSERT_GT(port, 0);
    ClientProbe probe(root_,
                      {"--probe-client-type=12", "--probe-port-file-type=11",
                       "--service-process-id=11:" + std::to_string(hub.pid()), "--probe-send=3"});
    EXPECT_EQ(probe.received(3, std::chrono::seconds(20)),
              (std::vector<std::string>{"probe-1", "probe-2", "probe-3"}));
}

// Before its port file exists every attempt of a port-file client fails at once (one record per
// attempt, no connection); the first attempt after the file appears reaches the hub.
TEST_F(HubEndToEnd, ProbeOfAPortFileThatAppearsLater) {
    HubHost hub(root_, 11, {});
    const int port = serving_port(hub);
    ASSERT_GT(port, 0);
    fs::path hub_file;
    for (const auto& entry : fs::recursive_directory_iterator(root_))
        if (entry.path().filename() == "server-port-info-11-" + std::to_string(hub.pid()) + ".txt")
            hub_file = entry.path();
    ASSERT_FALSE(hub_file.empty());
    // A service process that has no port file yet.
    const std::string absent = "server-port-info-11-4000000.txt";
    ClientProbe probe(root_, {"--probe-client-type=12", "--probe-port-file-type=11",
                              "--service-process-id=11:4000000", "--probe-send=1"});
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && probe.log_count(absent) < 2) ::usleep(50000);
    ASSERT_GE(probe.log_count(absent), 2u);
    EXPECT_TRUE(probe.received(1, std::chrono::seconds(0)).empty());
    fs::copy_file(hub_file, hub_file.parent_path() / absent);
    EXPECT_EQ(probe.received(1, std::chrono::seconds(20)), std::vector<std::string>{"probe-1"});
}

// One identity at two hub addresses: two queues and two connections, each queue written to its
// own hub.
TEST_F(HubEndToEnd, ProbeAtTwoAddressesHasTwoConnections) {
    HubHost first(root_ / "first", 0, {});
    HubHost second(root_ / "second", 11, {});
    const int first_port = first.wait_listening(std::chrono::seconds(20));
    const int second_port = second.wait_listening(std::chrono::seconds(20));
    ASSERT_GT(first_port, 0);
    ASSERT_GT(second_port, 0);
    ClientProbe probe(root_ / "probe",
                      {"--probe-client-type=12", "--probe-port=" + std::to_string(first_port),
                       "--probe-second-port=" + std::to_string(second_port), "--probe-send=1"});
    auto received = probe.received(2, std::chrono::seconds(20));
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<std::string>{"probe-1", "second-1"}));
    // Each hub logs its client's arrival; wait for both records within a deadline.
    const auto onlines = [&] {
        return occurrences(first.logs() + second.logs(), "server: client online, ");
    };
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && onlines() < 2) ::usleep(20000);
    const std::size_t online = onlines();
    EXPECT_EQ(online, 2u);
}

// With no hub at its port the client attempts again and again, one error record each and at
// least a second apart; the hub that then binds the port gets the backlog at the first attempt
// after it.
TEST_F(HubEndToEnd, ProbeKeepsTryingUntilItsHubAppears) {
    int port = 0;
    {
        // A port that was free a moment ago.
        sockaddr_in in{};
        socklen_t length = sizeof in;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in), 0);
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length), 0);
        port = ntohs(in.sin_port);
        ::close(fd);
    }
    ClientProbe probe(root_ / "probe", {"--probe-client-type=12",
                                        "--probe-port=" + std::to_string(port), "--probe-send=2"});
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && probe.log_count("Connection refused") < 3) ::usleep(50000);
    ASSERT_GE(probe.log_count("Connection refused"), 3u);
    EXPECT_TRUE(probe.received(1, std::chrono::seconds(0)).empty());
    // One error record per attempt, and a second's pause after each failed one.
    const auto attempts = probe.record_times("Connection refused");
    ASSERT_EQ(attempts.size(), probe.log_count("Connection refused"));
    for (std::size_t i = 1; i < attempts.size(); ++i) {
        EXPECT_GE(attempts[i] - attempts[i - 1], 900'000) << "attempt " << i;
    }
    HubHost hub(root_ / "hub", 0, {"--hub-start-port=" + std::to_string(port)});
    ASSERT_EQ(hub.wait_listening(std::chrono::seconds(20)), port);
    const std::size_t refused_before = probe.log_count("Connection refused");
    EXPECT_EQ(probe.received(2, std::chrono::seconds(20)),
              (std::vector<std::string>{"probe-1", "probe-2"}));
    // Only an attempt already under way when the hub bound may still have been refused.
    EXPECT_LE(probe.log_count("Connection refused"), refused_before + 1);
}

// Against a Node `ws` fake hub: the probe's identity, its backlog and launch_packet, delivery,
// and its reconnection after a dropped link, a text frame and a packet for a client type.
TEST_F(HubEndToEnd, ProbeAgainstANodeFakeHub) {
    // Each setting is one literal joined with a path the build defines, not a missing comma.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    const auto [status, out] =
        run({"node", std::string(HUB_SCRIPTS) + "/fake_hub.js"},
            {std::string("PROBE=") + HUB_CLIENT_PROBE, "PROBE_ROOT=" + root_.string(),
             std::string("PROTO_ROOT=") + VIRAV_PROTO_ROOT, "PROTOC=" VIRAV_PROTOC,
             std::string("HUB_CLIENT=") + HUB_CLIENT});
    // NOLINTEND(bugprone-suspicious-missing-comma)
    EXPECT_EQ(status, 0) << out;
}

// Taken ports move the hub along its window: past three taken ports it binds the fourth; with the
// whole window of 255 taken it pauses, and once the start port is free again it wraps to it.
TEST_F(HubEndToEnd, TakenPortsWalkTheWindowAndWrap) {
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    for (int attempt = 0; attempt < 20; ++attempt) {
        const auto start = static_cast<std::uint16_t>(30000 + random() % 30000);
        std::vector<std::unique_ptr<HeldPort>> held;
        for (int i = 0; i < 255; ++i) held.push_back(std::make_unique<HeldPort>(start + i));
        if (!std::all_of(held.begin(), held.end(), [](const auto& h) { return h->held(); }))
            continue;
        {
            for (int i = 3; i < 255; ++i) held[i]->release();
            HubHost hub(root_ / "walk", 0, {"--hub-start-port=" + std::to_string(start)});
            EXPECT_EQ(hub.wait_listening(std::chrono::seconds(20)), start + 3);
        }
        for (int i = 3; i < 255; ++i) held[i] = std::make_unique<HeldPort>(start + i);
        if (!std::all_of(held.begin(), held.end(), [](const auto& h) { return h->held(); }))
            continue;
        HubHost hub(root_ / "wrap", 0, {"--hub-start-port=" + std::to_string(start)});
        ASSERT_TRUE(hub.logged("no port of the window could be bound", std::chrono::seconds(20)));
        held[0]->release();
        EXPECT_EQ(hub.wait_listening(std::chrono::seconds(20)), start);
        EXPECT_EQ(hub.port_file_once(start), std::to_string(start));
        return;
    }
    GTEST_SKIP() << "no window of 255 free ports found";
}

// A port file that cannot be written (the work root is a file) makes every bound port go again:
// after a window of them the hub pauses as it does when no port binds, instead of walking the
// ports without end and filling its output.
TEST_F(HubEndToEnd, PortsThatCannotBePublishedPauseTheWalk) {
    fs::create_directories(root_);
    const fs::path file_root = root_ / "a-file";
    std::ofstream(file_root) << "not a directory";
    HubHost hub(file_root, 0, {}, true);
    EXPECT_TRUE(hub.printed("no port of the window could be bound and published, pausing",
                            std::chrono::seconds(20)));
}

}  // namespace
