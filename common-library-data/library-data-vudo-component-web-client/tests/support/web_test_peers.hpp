#pragma once
// Real peers for the web clients' tests, each started by the test and ended with it: Caddy (its
// internal CA, HTTP/3 on its HTTPS port, an HTTP listener, JSON access log) and ngtcp2's GnuTLS
// server with a CA that openssl makes. Both bind 127.0.0.1 on ports taken free just before, keep
// all their data in the test's own directory and never touch the system's trust store or the
// user's home. Programs run with their output in files of that directory; every wait has a
// deadline.

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

extern char** environ;

namespace web_test_peers {

using Clock = std::chrono::steady_clock;
using test_support::ScratchDirectory;
inline constexpr auto& read_file = test_support::read_text;
inline constexpr auto& write_file = test_support::write_text;
inline constexpr auto& shell = test_support::run_command;

// Polls the condition until it holds or the deadline passes; whether it held.
inline bool wait_until(std::chrono::milliseconds patience, const std::function<bool()>& holds) {
    const auto deadline = Clock::now() + patience;
    while (!holds()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::yield();
        ::usleep(5000);
    }
    return true;
}

// The hex digest that sha256sum gives for the file.
inline std::string sha256sum(const std::string& path) {
    return shell("sha256sum '" + path + "'").substr(0, 64);
}

// A file of `bytes` pseudo-random bytes (fast to make, no repeats that compress).
inline void make_file(const std::string& path, std::uint64_t bytes) {
    std::ofstream out(path, std::ios::binary);
    std::vector<std::uint64_t> block(8192);
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ bytes;
    for (std::uint64_t written = 0; written < bytes;) {
        for (auto& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        const std::uint64_t take =
            std::min<std::uint64_t>(bytes - written, block.size() * sizeof(std::uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(take));
        written += take;
    }
}

// A file of `bytes` zero bytes that takes no disk space.
inline void make_sparse_file(const std::string& path, std::uint64_t bytes) {
    { std::ofstream create(path, std::ios::binary); }
    std::filesystem::resize_file(path, bytes);
}

// A port of 127.0.0.1 free for both TCP and UDP at the moment of asking.
inline int free_port() {
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(udp, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(udp);
            continue;
        }
        const int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool both = ::bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(tcp);
        ::close(udp);
        if (both) return ntohs(address.sin_port);
    }
    return -1;
}

inline bool tcp_accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// The sockets a process holds and those among them that a child it starts would inherit (no
// close-on-exec), as "<fd> socket:[<inode>]", read from /proc.
struct ProcessSockets {
    int held = 0;
    std::vector<std::string> inherited;
};
inline ProcessSockets process_sockets(pid_t pid) {
    ProcessSockets sockets;
    const std::string base = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base + "/fd", error)) {
        std::error_code unreadable;
        const std::string target = std::filesystem::read_symlink(entry.path(), unreadable);
        if (unreadable || target.rfind("socket:", 0) != 0) continue;
        ++sockets.held;
        const std::string fd = entry.path().filename();
        const std::string info = read_file(base + "/fdinfo/" + fd);
        const std::size_t at = info.find("flags:");
        const unsigned long flags =
            at == std::string::npos ? 0 : std::stoul(info.substr(at + 6), nullptr, 8);
        if (!(flags & O_CLOEXEC)) sockets.inherited.push_back(fd + " " + target);
    }
    return sockets;
}

// A child program with its standard output and error in a file; killed when destroyed.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const std::vector<std::string>& argv, const std::string& output_path,
                 const std::vector<std::string>& extra_environment = {}) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        std::vector<std::string> environment = extra_environment;
        for (char** at = environ; *at; ++at) {
            const std::string entry = *at;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& extra : extra_environment)
                replaced = replaced || extra.substr(0, extra.find('=')) == name;
            if (!replaced) environment.push_back(entry);
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        std::vector<char*> env;
        for (std::string& entry : environment) env.push_back(entry.data());
        env.push_back(nullptr);
        if (::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept {
        kill_now();
        pid_ = std::exchange(other.pid_, -1);
        return *this;
    }
    ~ChildProcess() { kill_now(); }

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    // SIGKILL and reap.
    void kill_now() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // The exit status once the program ends within the patience, else nothing.
    std::optional<int> wait_exit(std::chrono::milliseconds patience) {
        int status = 0;
        std::optional<int> code;
        wait_until(patience, [&] {
            if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        });
        if (code) pid_ = -1;
        return code;
    }

  private:
    pid_t pid_ = -1;
};

// Caddy with its internal CA on 127.0.0.1: "https://localhost:<https>" and
// "https://127.0.0.1:<https>" (HTTP/3 on by default), "http://127.0.0.1:<http>", both serving
// the files of www/ and writing a JSON access log.
class CaddyServer {
  public:
    explicit CaddyServer(const ScratchDirectory& scratch) : dir_(scratch.path()) {
        std::filesystem::create_directories(www());
        for (int attempt = 0; attempt < 4 && !ready_; ++attempt) start();
    }
    bool ready() const { return ready_; }
    int https_port() const { return https_; }
    int http_port() const { return http_; }
    std::string www() const { return dir_ + "/www"; }
    std::string root_ca() const { return dir_ + "/data/pki/authorities/local/root.crt"; }
    std::string access_log() const { return read_file(dir_ + "/access.log"); }
    // The client ports of the HTTP/3 requests in the access log, in its order: one per request,
    // equal ports for requests on one connection.
    std::vector<std::string> http3_request_ports() const {
        const std::string access = access_log();
        const std::regex h3_request(R"re("remote_port":"(\d+)"[^}]*"proto":"HTTP/3.0")re");
        std::vector<std::string> ports;
        for (auto it = std::sregex_iterator(access.begin(), access.end(), h3_request);
             it != std::sregex_iterator(); ++it)
            ports.push_back((*it)[1]);
        return ports;
    }
    std::string output() const { return read_file(dir_ + "/caddy.out"); }

  private:
    void start() {
        https_ = free_port();
        http_ = free_port();
        const std::string site = fmt_site();
        write_file(dir_ + "/Caddyfile", site);
        process_ = ChildProcess(
            {VIRAV_CADDY, "run", "--config", dir_ + "/Caddyfile", "--adapter", "caddyfile"},
            dir_ + "/caddy.out",
            {"HOME=" + dir_, "XDG_DATA_HOME=" + dir_ + "/xdg-data",
             "XDG_CONFIG_HOME=" + dir_ + "/xdg-config"});
        ready_ = wait_until(std::chrono::seconds(20), [&] {
            // Its certificates for both names are made after it starts serving.
            return std::filesystem::exists(root_ca()) &&
                   std::filesystem::exists(dir_ +
                                           "/data/certificates/local/localhost/localhost.crt") &&
                   std::filesystem::exists(dir_ +
                                           "/data/certificates/local/127.0.0.1/127.0.0.1.crt") &&
                   tcp_accepts(https_) && tcp_accepts(http_) &&
                   output().find("serving initial configuration") != std::string::npos;
        });
        if (!ready_) process_.kill_now();
    }
    std::string fmt_site() const {
        const std::string https = std::to_string(https_);
        const std::string http = std::to_string(http_);
        const std::string log =
            "\tlog {\n\t\toutput file " + dir_ + "/access.log\n\t\tformat json\n\t}\n";
        return "{\n\tadmin off\n\tskip_install_trust\n\tstorage file_system " + dir_ +
               "/data\n\thttp_port " + http + "\n\thttps_port " + https +
               "\n\tauto_https disable_redirects\n}\n"
               "https://localhost:" +
               https + ", https://127.0.0.1:" + https +
               " {\n\tbind 127.0.0.1\n\ttls internal\n\troot * " + www() + "\n\tfile_server\n" +
               log + "}\n" + "http://127.0.0.1:" + http + " {\n\tbind 127.0.0.1\n\troot * " +
               www() + "\n\tfile_server\n" + log + "}\n";
    }

    std::string dir_;
    int https_ = -1;
    int http_ = -1;
    bool ready_ = false;
    ChildProcess process_;
};

// A CA, and a server certificate signed by it for the names (127.0.0.1 and localhost unless
// told), made by openssl.
struct OpensslCa {
    std::string ca_pem;
    std::string server_key;
    std::string server_pem;
    bool made = false;

    static OpensslCa make(const ScratchDirectory& scratch, const std::string& name,
                          const std::string& names = "IP:127.0.0.1,DNS:localhost") {
        OpensslCa out;
        const std::string d = scratch.path() + "/" + name;
        std::filesystem::create_directories(d);
        out.ca_pem = d + "/ca.pem";
        out.server_key = d + "/server.key";
        out.server_pem = d + "/server.pem";
        write_file(d + "/ext.cnf", "subjectAltName=" + names + "\n");
        const std::string openssl = VIRAV_OPENSSL;
        const std::string quiet = " >/dev/null 2>&1";
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        const int rv = std::system(
            (openssl + " req -x509" + ec + " -keyout " + d + "/ca.key -out " + out.ca_pem +
             " -days 2 -subj /CN=" + name +
             "-ca -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign" +
             quiet + " && " + openssl + " req" + ec + " -keyout " + out.server_key + " -out " + d +
             "/server.csr -subj /CN=localhost" + quiet + " && " + openssl + " x509 -req -in " + d +
             "/server.csr -CA " + out.ca_pem + " -CAkey " + d + "/ca.key -CAcreateserial -out " +
             out.server_pem + " -days 2 -extfile " + d + "/ext.cnf" + quiet)
                .c_str());
        out.made = rv == 0;
        return out;
    }
};

// ngtcp2's GnuTLS example server on 127.0.0.1, serving the files of its document root.
class Ngtcp2Server {
  public:
    Ngtcp2Server(const ScratchDirectory& scratch, const OpensslCa& ca, const std::string& htdocs)
        : dir_(scratch.path()) {
        port_ = free_port();
        process_ = ChildProcess({VIRAV_GTLSSERVER, "-q", "-d", htdocs, "127.0.0.1",
                                 std::to_string(port_), ca.server_key, ca.server_pem},
                                dir_ + "/gtlsserver.out");
        // It listens on UDP only: taking the port shows that it is bound.
        ready_ = wait_until(std::chrono::seconds(10), [&] { return !udp_port_free(port_); });
    }
    bool ready() const { return ready_; }
    int port() const { return port_; }
    void kill_now() { process_.kill_now(); }

  private:
    static bool udp_port_free(int port) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return free;
    }

    std::string dir_;
    int port_ = -1;
    bool ready_ = false;
    ChildProcess process_;
};

}  // namespace web_test_peers
