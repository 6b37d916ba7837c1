#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "vudo_web_socket/component_web_socket_native/web_export_socket_native/web_socket_server.hpp"

namespace {

using namespace vudo_web_socket;

TEST(ServerWebSocket, BindingATakenPortFailsWithTheSystemError) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof in;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length), 0);
    const auto taken = ServerWebSocket::bind_port({"127.0.0.1", ntohs(in.sin_port)});
    ASSERT_FALSE(taken);
    EXPECT_NE(taken.error().detailed().find("bind_port error: "), std::string::npos);
    ::close(fd);
    const auto bound = ServerWebSocket::bind_port({"127.0.0.1", ntohs(in.sin_port)});
    EXPECT_TRUE(bound);
    if (bound) bound->close();
}

}  // namespace
