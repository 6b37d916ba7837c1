// An X server for the tests of a server lost at a chosen moment: it answers a client's
// connection set-up and the requests that opening a display asks answers of (QueryExtension: no
// such extension; GetProperty: no such property), and goes deaf after so many answers.
//
//   fake_x_server --answers N
//
// Each connection gets N answers, the set-up reply being the first. Before the last of them
// the server shuts its reading side, so the client's next request meets a peer that reads no
// more: its write fails (EPIPE, and SIGPIPE on the writing thread) while the connection stays
// open, with no end of input for the client to notice first. With N = 0 the server reads the
// set-up request and closes the connection. It listens on the abstract socket of a free display
// number, prints "display :NUMBER" once it accepts connections, and ends when its input ends.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint8_t kGetProperty = 20;
constexpr std::uint8_t kQueryExtension = 98;

bool read_all(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

std::size_t padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

// Little-endian fields, as a client on this machine asks for them ('l').
struct Bytes {
    std::vector<std::uint8_t> data;
    Bytes& u8(std::uint32_t value) {
        data.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    Bytes& u16(std::uint32_t value) { return u8(value).u8(value >> 8); }
    Bytes& u32(std::uint32_t value) { return u16(value).u16(value >> 16); }
    Bytes& zeros(std::size_t count) {
        data.insert(data.end(), count, 0);
        return *this;
    }
};

// One 1280 x 720 screen of depth 24 with one true-colour visual.
std::vector<std::uint8_t> setup_reply() {
    const std::string vendor = "fake";
    Bytes body;
    body.u32(1).u32(0x00200000).u32(0x001fffff).u32(256);
    body.u16(static_cast<std::uint32_t>(vendor.size())).u16(65535);
    body.u8(1).u8(1);                // one screen, one pixmap format
    body.u8(0).u8(0).u8(32).u8(32);  // LSB first, bitmaps of 32 bits
    body.u8(8).u8(255).zeros(4);     // key codes
    body.data.insert(body.data.end(), vendor.begin(), vendor.end());
    body.zeros(padded(vendor.size()) - vendor.size());
    body.u8(24).u8(32).u8(32).zeros(5);                     // depth 24 at 32 bits per pixel
    body.u32(0x100).u32(0x20).u32(0xffffff).u32(0).u32(0);  // root, colormap, pixels, masks
    body.u16(1280).u16(720).u16(338).u16(190).u16(1).u16(1);
    body.u32(0x21).u8(0).u8(0).u8(24).u8(1);  // root visual, no backing store, one depth
    body.u8(24).u8(0).u16(1).zeros(4);
    body.u32(0x21).u8(4).u8(8).u16(256).u32(0xff0000).u32(0xff00).u32(0xff).zeros(4);
    Bytes reply;
    reply.u8(1).u8(0).u16(11).u16(0).u16(static_cast<std::uint32_t>(body.data.size() / 4));
    reply.data.insert(reply.data.end(), body.data.begin(), body.data.end());
    return reply.data;
}

// A 32-byte reply to the request of that sequence number: an extension that is not there, or a
// property that is not set.
std::vector<std::uint8_t> reply_to(std::uint16_t sequence) {
    Bytes reply;
    reply.u8(1).u8(0).u16(sequence).u32(0).zeros(24);
    return reply.data;
}

class Connection {
  public:
    Connection(int fd, int answers) : fd_(fd), left_(answers) {}

    void serve() {
        std::uint8_t head[12];
        if (!read_all(fd_, head, sizeof head) || head[0] != 'l') return close();
        const std::size_t name = head[6] | (head[7] << 8);
        const std::size_t data = head[8] | (head[9] << 8);
        std::vector<std::uint8_t> rest(padded(name) + padded(data));
        if (!read_all(fd_, rest.data(), rest.size()) || left_ == 0) return close();
        if (!answer(setup_reply())) return;
        for (std::uint16_t sequence = 1;; ++sequence) {
            std::uint8_t request[4];
            if (!read_all(fd_, request, sizeof request)) return close();
            const std::size_t words = request[2] | (request[3] << 8);
            if (words == 0) return close();
            std::vector<std::uint8_t> body((words - 1) * 4);
            if (!read_all(fd_, body.data(), body.size())) return close();
            if ((request[0] == kQueryExtension || request[0] == kGetProperty) &&
                !answer(reply_to(sequence)))
                return;
        }
    }

  private:
    // False once the last answer is given (the connection then stays open, deaf, until this
    // process ends) or the client has gone.
    bool answer(const std::vector<std::uint8_t>& bytes) {
        if (--left_ == 0) ::shutdown(fd_, SHUT_RD);
        if (!write_all(fd_, bytes)) {
            close();
            return false;
        }
        return left_ > 0;
    }
    void close() { ::close(fd_); }

    int fd_;
    int left_;
};

// The listening socket of a free display number, and the number.
std::pair<int, int> listen_on_free_display() {
    std::mt19937 pick(std::random_device{}());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int number = 20000 + static_cast<int>(pick() % 40000);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        // An abstract name (a leading zero byte), which the X libraries try first.
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd, 16) == 0)
            return {fd, number};
        ::close(fd);
    }
    return {-1, -1};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--answers") {
        std::fprintf(stderr, "usage: fake_x_server --answers N\n");
        return 2;
    }
    const int answers = std::atoi(argv[2]);
    const auto [listening, number] = listen_on_free_display();
    if (listening < 0) {
        std::perror("fake_x_server: no display number to listen on");
        return 1;
    }
    std::thread([listening = listening, answers] {
        for (;;) {
            const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0 && errno == EINTR) continue;
            if (fd < 0) return;
            std::thread([fd, answers] { Connection(fd, answers).serve(); }).detach();
        }
    }).detach();
    std::printf("display :%d\n", number);
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    std::_Exit(0);
}
