#include "close_on_exec_socket.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/error.hpp>
#include <cerrno>

namespace vudo_web_socket {

namespace {

using boost::asio::ip::tcp;
using boost::system::error_code;

error_code last_error() { return {errno, boost::system::system_category()}; }

// The descriptor handed to the Asio object, or closed when the object does not take it.
template <class Socket>
error_code assign(Socket& socket, const tcp& protocol, int descriptor) {
    error_code error;
    socket.assign(protocol, descriptor, error);
    if (error) ::close(descriptor);
    return error;
}

template <class Socket>
error_code open_stream(Socket& socket, const tcp& protocol) {
    const int descriptor =
        ::socket(protocol.family(), protocol.type() | SOCK_CLOEXEC, protocol.protocol());
    if (descriptor < 0) return last_error();
    return assign(socket, protocol, descriptor);
}

}  // namespace

error_code open_close_on_exec(tcp::acceptor& acceptor, const tcp& protocol) {
    error_code error = open_stream(acceptor, protocol);
    if (!error) acceptor.non_blocking(true, error);
    return error;
}

error_code open_close_on_exec(tcp::socket& socket, const tcp& protocol) {
    return open_stream(socket, protocol);
}

error_code accept_close_on_exec(tcp::acceptor& acceptor, tcp::socket& socket) {
    const int descriptor = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
    if (descriptor < 0) {
        const int number = errno;
        // As Asio's own accept: a connection aborted before it was taken is waited past.
        if (number == EAGAIN || number == EWOULDBLOCK || number == EINTR ||
            number == ECONNABORTED || number == EPROTO)
            return boost::asio::error::would_block;
        return {number, boost::system::system_category()};
    }
    error_code error;
    const tcp protocol = acceptor.local_endpoint(error).protocol();
    if (error) {
        ::close(descriptor);
        return error;
    }
    return assign(socket, protocol, descriptor);
}

}  // namespace vudo_web_socket
