/*
 * Reads port and text forms out of a stored socket address, choosing the IPv4 or IPv6 layout by
 * its family.
 */
#include "vudo_web_client/quic/quic_address.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>

namespace vudo_web_client {

// The port is stored in network byte order: bytes 0x01 0xBB give 443.
unsigned short QuicAddress::port() const {
    if (is_v6()) return ntohs(reinterpret_cast<const sockaddr_in6*>(addr())->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in*>(addr())->sin_port);
}

std::string QuicAddress::host_text() const {
    // INET6_ADDRSTRLEN has room for either family; the zero fill leaves an empty string if the
    // conversion fails.
    char text[INET6_ADDRSTRLEN] = {};
    if (is_v6())
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr())->sin6_addr, text,
                  sizeof text);
    else
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr())->sin_addr, text,
                  sizeof text);
    return text;
}

std::string QuicAddress::debug_text() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (is_v6()) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr())->sin6_addr, text,
                  sizeof text);
        // Brackets separate the address's colons from the port, as in [::1]:443.
        return fmt::format("[{}]:{}", text, port());
    }
    if (m_storage.ss_family != AF_INET) return "unspecified";
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr())->sin_addr, text, sizeof text);
    return fmt::format("{}:{}", text, port());
}

}  // namespace vudo_web_client
