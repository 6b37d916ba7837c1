#include "hub_tcp_socket.hpp"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <climits>

namespace vudo_web_socket {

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
    if (writing_ || buffers.empty() || buffers.size() > IOV_MAX) return buffers;
    std::vector<iovec> pieces(buffers.size());
    for (std::size_t i = 0; i < buffers.size(); ++i)
        pieces[i] = {const_cast<void*>(buffers[i].data()), buffers[i].size()};
    msghdr message{};
    message.msg_iov = pieces.data();
    message.msg_iovlen = pieces.size();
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
