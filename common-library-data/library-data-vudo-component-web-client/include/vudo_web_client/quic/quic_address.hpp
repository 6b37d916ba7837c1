#pragma once
// A socket address of either family, as the QUIC layer and the UDP socket pass it around.

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

namespace vudo_web_client {

struct QuicAddress {
    sockaddr_storage m_storage{};
    socklen_t m_length = 0;

    sockaddr* addr() { return reinterpret_cast<sockaddr*>(&m_storage); }
    const sockaddr* addr() const { return reinterpret_cast<const sockaddr*>(&m_storage); }
    bool is_v6() const { return m_storage.ss_family == AF_INET6; }
    unsigned short port() const;
    // "127.0.0.1" or "::1".
    std::string host_text() const;
    // "127.0.0.1:443" or "[::1]:443".
    std::string debug_text() const;
};

}  // namespace vudo_web_client
