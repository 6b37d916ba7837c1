#include "name_lookup_addon/datagram_message.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace name_lookup_addon {

ssize_t DatagramMessage::receive(int descriptor, int flags) {
    part = {data.data(), data.size()};
    header = {};
    header.msg_name = &address;
    header.msg_namelen = sizeof address;
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control.data();
    header.msg_controllen = control.size();
    return ::recvmsg(descriptor, &header, flags | MSG_DONTWAIT);
}

std::optional<std::uint8_t> DatagramMessage::hop_limit() const {
    auto* message = const_cast<msghdr*>(&header);
    for (cmsghdr* one = CMSG_FIRSTHDR(message); one != nullptr; one = CMSG_NXTHDR(message, one)) {
        if ((one->cmsg_level == IPPROTO_IP && one->cmsg_type == IP_TTL) ||
            (one->cmsg_level == IPPROTO_IPV6 && one->cmsg_type == IPV6_HOPLIMIT)) {
            int value = 0;
            std::memcpy(&value, CMSG_DATA(one), sizeof value);
            return static_cast<std::uint8_t>(value);
        }
    }
    return std::nullopt;
}

std::string DatagramMessage::address_text() const {
    return socket_address_text(reinterpret_cast<const sockaddr*>(&address));
}

std::string socket_address_text(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                    sizeof text);
    else
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                    sizeof text);
    return text;
}

}  // namespace name_lookup_addon
