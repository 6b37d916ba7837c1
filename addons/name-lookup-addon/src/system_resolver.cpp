/*
 * Asks the system resolver for a host's addresses, blocking the calling thread, and returns the
 * first IPv4 or IPv6 entry of the list, or a text that says why there is none.
 */
#include "name_lookup_addon/system_resolver.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

namespace name_lookup_addon {

namespace {

struct FreeAddresses {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

}  // namespace

std::expected<boost::asio::ip::address, std::string> get_ip(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // EAI_SYSTEM only says that the reason is in errno, so that code takes the system's text;
    // other codes have their own through gai_strerror.
    if (const int code = getaddrinfo(host.c_str(), "0", &hints, &found); code != 0)
        return std::unexpected(code == EAI_SYSTEM ? std::system_category().message(errno)
                                                  : std::string(gai_strerror(code)));
    const std::unique_ptr<addrinfo, FreeAddresses> list(found);
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            // address_v4 takes its integer in host byte order, while s_addr is in network order.
            return boost::asio::ip::address_v4(ntohl(address->sin_addr.s_addr));
        }
        if (entry->ai_family == AF_INET6) {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
            boost::asio::ip::address_v6::bytes_type bytes;
            std::memcpy(bytes.data(), &address->sin6_addr, bytes.size());
            // The scope id names the interface, without which a link-local address cannot be
            // reached.
            return boost::asio::ip::address_v6(bytes, address->sin6_scope_id);
        }
    }
    return std::unexpected(std::string("host lookup error"));
}

}  // namespace name_lookup_addon
