#include "hub_tcp_socket.hpp"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace vudo_web_socket {

namespace {

// As many pieces as Asio's own socket writes hand to one system call.
constexpr std::size_t kPiecesAtOnce = 64;

}  // namespace

void HubTcpSocket::enqueue(std::function<void()> start) {
    if (writing_) {
        waiting_.push_back(std::move(start));
        return;
    }
    writing_ = true;
    start();
}

void HubTcpSocket::write_done() {
    if (waiting_.empty()) {
        writing_ = false;
        return;
    }
    auto next = std::move(waiting_.front());
    waiting_.pop_front();
    next();
}

std::vector<boost::asio::const_buffer> HubTcpSocket::write_now(
    std::vector<boost::asio::const_buffer> buffers) {
    if (writing_ || buffers.empty()) return buffers;
    // The pieces of one send sit on the stack; buffers past them go with the rest.
    std::array<iovec, kPiecesAtOnce> pieces;
    const std::size_t count = std::min(buffers.size(), pieces.size());
    for (std::size_t i = 0; i < count; ++i)
        pieces[i] = {const_cast<void*>(buffers[i].data()), buffers[i].size()};
    msghdr message{};
    message.msg_iov = pieces.data();
    message.msg_iovlen = count;
    ssize_t sent = 0;
    do {
        sent = ::sendmsg(socket_.native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // A full socket or a failure: the asynchronous write waits, or reports the failure.
    if (sent <= 0) return buffers;
    auto rest = buffers.begin();
    for (auto left = static_cast<std::size_t>(sent); left > 0;) {
        if (left < rest->size()) {
            *rest += left;
            break;
        }
        left -= rest->size();
        ++rest;
    }
    buffers.erase(buffers.begin(), rest);
    return buffers;
}

void beast_close_socket(HubTcpSocket& socket) {
    boost::system::error_code ignored;
    socket.socket().close(ignored);
}

void teardown(boost::beast::role_type role, HubTcpSocket& socket,
              boost::system::error_code& error) {
    boost::beast::websocket::teardown(role, socket.socket(), error);
}

}  // namespace vudo_web_socket
