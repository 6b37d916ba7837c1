#pragma once
// The add-on's settings: the public resolver (`PUBLIC_RESOLVER_SERVERS`), the public-address
// services (`PUBLIC_ADDRESS_SERVICES`) and the path of the system resolver configuration. Each has
// a default and an environment variable that replaces it, read once per process:
// VIRAV_PUBLIC_RESOLVER_SERVERS (";"-separated address[:port], an IPv6 address with a port in
// brackets), VIRAV_PUBLIC_ADDRESS_SERVICES (";"-separated URLs) and VIRAV_RESOLV_CONF. Entries that
// do not parse are left out.
//
// A public-address service is an http:// URL whose body is the caller's address, or a DNS entry
// written dns://server[,server...]/name?type=A|AAAA|TXT: the record of that type of the name,
// asked of those name servers (port 53 unless given), holds the address (a TXT record in its
// text).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace netprobe_addon {

struct NameServer {
    int family = 0;  // AF_INET or AF_INET6
    std::array<std::uint8_t, 16> address{};
    std::uint16_t port = 53;

    bool operator==(const NameServer&) const = default;
};

struct AddressService {
    enum class Kind { kDns, kHttp };
    Kind kind = Kind::kHttp;
    std::string url;   // kHttp
    std::string name;  // kDns: the name asked for, the record type and the servers asked
    std::uint16_t record_type = 0;
    std::vector<NameServer> servers;
};

// Defaults: a public recursive resolver (two IPv4, then two IPv6 addresses), and two operators'
// address echoes over DNS (A and AAAA of the first, TXT over IPv4 and IPv6 of the second) before
// two plain-HTTP echo sites.
inline constexpr std::string_view kDefaultPublicResolverServers =
    "8.8.8.8;8.8.4.4;2001:4860:4860::8888;2001:4860:4860::8844";
inline constexpr std::string_view kDefaultPublicAddressServices =
    "dns://208.67.222.222,208.67.220.220,208.67.222.220,208.67.220.222/myip.opendns.com?type=A;"
    "dns://[2620:119:35::35],[2620:119:53::53]/myip.opendns.com?type=AAAA;"
    "dns://216.239.32.10,216.239.34.10,216.239.36.10,216.239.38.10/o-o.myaddr.l.google.com"
    "?type=TXT;"
    "dns://[2001:4860:4802:32::a],[2001:4860:4802:34::a],[2001:4860:4802:36::a],"
    "[2001:4860:4802:38::a]/o-o.myaddr.l.google.com?type=TXT;"
    "http://icanhazip.com/;"
    "http://api.ipify.org/";
inline constexpr std::string_view kDefaultResolvConf = "/etc/resolv.conf";

// "1.2.3.4", "1.2.3.4:5353", "2001:db8::1", "[2001:db8::1]:5353".
// The text without ASCII blanks (space, tab, CR, LF) at either end.
std::string_view trimmed(std::string_view text);

std::optional<NameServer> parse_name_server(std::string_view text);
std::vector<NameServer> parse_name_servers(std::string_view list, char separator);
std::optional<AddressService> parse_address_service(std::string_view url);
std::vector<AddressService> parse_address_services(std::string_view list);

// The settings of this process.
const std::vector<NameServer>& public_resolver_servers();
const std::vector<AddressService>& public_address_services();
const std::string& resolv_conf_path();

}  // namespace netprobe_addon
