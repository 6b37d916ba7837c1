#pragma once
// The hub's sockets are close-on-exec from the system call that makes them, so that a child that
// any thread of the process starts (fork and exec, system(), a library's helper) holds none of
// our ports. Boost 1.81's open and accept make them with ::socket and ::accept, without the
// flag, and setting it afterwards would leave a moment in which another thread's fork takes the
// descriptor along.

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

namespace vudo_web_socket {

// Opens the listener for the protocol with a close-on-exec descriptor, in non-blocking mode for
// accept_close_on_exec.
boost::system::error_code open_close_on_exec(boost::asio::ip::tcp::acceptor& acceptor,
                                             const boost::asio::ip::tcp& protocol);

// Opens the socket for the protocol with a close-on-exec descriptor.
boost::system::error_code open_close_on_exec(boost::asio::ip::tcp::socket& socket,
                                             const boost::asio::ip::tcp& protocol);

// Takes one waiting connection off a listener opened by open_close_on_exec into the closed
// `socket`, close-on-exec (accept4). Gives `would_block` when none is waiting: none came yet, or
// one went before it was taken, or the call was interrupted; the caller waits for the listener
// to be readable and asks again.
boost::system::error_code accept_close_on_exec(boost::asio::ip::tcp::acceptor& acceptor,
                                               boost::asio::ip::tcp::socket& socket);

}  // namespace vudo_web_socket
