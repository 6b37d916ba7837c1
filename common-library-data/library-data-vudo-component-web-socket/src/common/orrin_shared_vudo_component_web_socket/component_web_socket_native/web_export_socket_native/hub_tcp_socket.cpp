#include "hub_tcp_socket.hpp"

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

void beast_close_socket(HubTcpSocket& socket) {
    boost::system::error_code ignored;
    socket.socket().close(ignored);
}

void teardown(boost::beast::role_type role, HubTcpSocket& socket,
              boost::system::error_code& error) {
    boost::beast::websocket::teardown(role, socket.socket(), error);
}

}  // namespace vudo_web_socket
