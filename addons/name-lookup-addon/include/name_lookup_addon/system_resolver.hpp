#pragma once
// A host's first address through the system resolver (getaddrinfo), blocking the calling thread:
// callers run it on the add-on runtime's pool for blocking work.

#include <boost/asio/ip/address.hpp>
#include <expected>
#include <string>

namespace name_lookup_addon {

// An address literal answers itself; a name goes through the system's look-up, whose first
// address (in its order) is taken. A failed look-up gives the resolver's message, an answer
// without an address "host lookup error". A port after the host is no part of a host, so
// "127.0.0.1:80" does not resolve.
std::expected<boost::asio::ip::address, std::string> get_ip(const std::string& host);

}  // namespace name_lookup_addon
