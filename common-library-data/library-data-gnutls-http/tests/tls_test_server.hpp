/*
 * Prepares a temporary directory with the served file, a test authority and a server certificate,
 * then runs openssl as a child process there. The constructor blocks while it watches the child's
 * output through a pipe for the sign that it accepts connections. The destructor ends the child,
 * reaps it and only then removes the directory it serves from.
 */
#pragma once
// openssl's s_server on a 127.0.0.1 port of its own, serving one file over TLS (as HTTP/1.0, the
// body ending with the connection) with a certificate for 127.0.0.1 that a certificate authority
// of the test signed; the authority's PEM file is the one a client must trust.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace gnutls_http_test {

class TlsTestServer {
  public:
    explicit TlsTestServer(const std::string& body) {
        // A writable array, since mkdtemp replaces the X characters in place with the name it
        // created.
        char pattern[] = "/tmp/gnutls-http-tls-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        dir_ = pattern;
        // The temporary stream closes at the end of the statement, so the contents are on file
        // before openssl reads them.
        std::ofstream(dir_ / "body.txt") << body;
        std::ofstream(dir_ / "server.ext") << "subjectAltName=IP:127.0.0.1\n";
        // The three commands depend on their order: the authority's key and certificate, then the
        // server's key and signing request, then the certificate signed from both. -nodes leaves
        // the keys unencrypted, so no passphrase is asked for.
        run("req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=gnutls-http-test-CA -keyout "
            "ca.key "
            "-out ca.pem");
        run("req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout server.key -out server.csr");
        run("x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile "
            "server.ext -out server.pem");
        port_ = free_port();
        int output[2];
        if (::pipe(output) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDERR_FILENO);
            ::close(output[0]);
            // The certificate, the key and the file served by -WWW are all named relative to this
            // directory. Failures leave through _exit, which skips the exit handlers and stream
            // buffers copied from the test process.
            if (::chdir(dir_.c_str()) != 0) ::_exit(127);
            const std::string accept = "127.0.0.1:" + std::to_string(port_);
            ::execl(VIRAV_OPENSSL, "openssl", "s_server", "-accept", accept.c_str(), "-cert",
                    "server.pem", "-key", "server.key", "-WWW", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(output[1]);
        // Ready once it says it accepts.
        std::string said;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The output is gathered in said because the word may arrive split over two reads.
        while (said.find("ACCEPT") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd readable{output[0], POLLIN, 0};
            // A timeout or an interrupted poll goes back to the deadline check, so a quiet child
            // cannot block past about 30 seconds.
            if (::poll(&readable, 1, 1000) <= 0) continue;
            char buffer[256];
            const ssize_t got = ::read(output[0], buffer, sizeof buffer);
            // Zero means the child has ended: the parent closed its own write end, so no writer is
            // left.
            if (got <= 0) break;
            said.append(buffer, static_cast<std::size_t>(got));
        }
        // Kept open while the child runs, since writing to a pipe without a reader would raise
        // SIGPIPE in it.
        output_ = output[0];
    }
    ~TlsTestServer() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        ::close(output_);
        std::filesystem::remove_all(dir_);
    }
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    std::string url(const std::string& host) const {
        return "https://" + host + ":" + std::to_string(port_) + "/body.txt";
    }
    std::string authority_file() const { return (dir_ / "ca.pem").string(); }

  private:
    void run(const std::string& arguments) const {
        const std::string command =
            "cd '" + dir_.string() + "' && '" VIRAV_OPENSSL "' " + arguments + " >/dev/null 2>&1";
        // system starts a new shell for each command, so the cd does not affect the test process;
        // a non-zero status aborts the test.
        if (std::system(command.c_str()) != 0) std::abort();
    }
    static std::uint16_t free_port() {
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        ::close(probe);
        return ntohs(address.sin_port);
    }

    std::filesystem::path dir_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
    int output_ = -1;
};

}  // namespace gnutls_http_test
