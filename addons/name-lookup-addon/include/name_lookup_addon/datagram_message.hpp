#pragma once
// One datagram read with recvmsg, with the address it names (its source, or for the error queue
// the original destination) and the control messages the socket asked for, and what the echo
// series and the tracer read from them.

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace name_lookup_addon {

struct DatagramMessage {
    std::array<unsigned char, 512> data{};
    alignas(cmsghdr) std::array<unsigned char, 512> control{};
    sockaddr_storage address{};
    iovec part{};
    msghdr header{};

    // recvmsg into this message with the flags (MSG_DONTWAIT added); its result.
    ssize_t receive(int descriptor, int flags);
    // The TTL (IP_TTL) or hop limit (IPV6_HOPLIMIT) among the control messages.
    std::optional<std::uint8_t> hop_limit() const;
    // The named address's text, dotted decimal or RFC 5952.
    std::string address_text() const;
};

// The text of an IPv4 or IPv6 socket address.
std::string socket_address_text(const sockaddr* address);

}  // namespace name_lookup_addon
