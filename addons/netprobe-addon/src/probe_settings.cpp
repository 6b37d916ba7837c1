/*
 * Parses the resolver and address-service settings from environment variables, or from built-in
 * defaults, into typed lists. The lists are cut into trimmed parts, and each part becomes a name
 * server or a service; parts that do not parse are dropped without an error, so a list can end up
 * empty. The three accessors at the end compute their value on first use and hand out a reference
 * to it from then on.
 */
#include "netprobe_addon/probe_settings.hpp"

#include <arpa/inet.h>

#include <charconv>
#include <cstdlib>

#include "netprobe_addon/dns_message.hpp"

namespace netprobe_addon {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Without this return, substr would throw for text that is empty or all white space.
    if (first == std::string_view::npos) return {};
    // The result is a view into the caller's text. For " ab\n", first is 1 and last is 2, giving a
    // length of 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

namespace {

std::vector<std::string_view> split(std::string_view list, char separator) {
    std::vector<std::string_view> parts;
    // `<=` lets a list that ends in a separator yield one last empty part, which is dropped like
    // any other: "a; ;b;" gives a and b. After the final part `at` is size + 1, which ends the
    // loop.
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(separator, at), list.size());
        if (const auto part = trimmed(list.substr(at, end - at)); !part.empty())
            parts.push_back(part);
        at = end + 1;
    }
    return parts;
}

std::optional<NameServer> address_only(std::string_view text, std::uint16_t port) {
    const std::string terminated(text);
    NameServer server;
    server.port = port;
    if (inet_pton(AF_INET, terminated.c_str(), server.address.data()) == 1)
        server.family = AF_INET;
    else if (inet_pton(AF_INET6, terminated.c_str(), server.address.data()) == 1)
        server.family = AF_INET6;
    else
        return std::nullopt;
    return server;
}

std::optional<std::uint16_t> port_of(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number from 1 to 65535, so "53x", "0", "65536" and empty text are
    // all refused.
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> record_type_of(std::string_view query) {
    constexpr std::string_view kKey = "type=";
    for (const auto parameter : split(query, '&')) {
        // The first "type=" parameter decides: "type=MX&type=A" gives nothing. Names match in
        // upper case only, and CNAME is not accepted.
        if (!parameter.starts_with(kKey)) continue;
        const auto name = parameter.substr(kKey.size());
        for (const std::uint16_t type : {kRecordA, kRecordAaaa, kRecordTxt})
            if (name == record_type_name(type)) return type;
        return std::nullopt;
    }
    return std::nullopt;
}

// The environment variable's text, or the default when it is not set.
std::string_view setting(const char* variable, std::string_view fallback) {
    // A variable that is set but empty counts as set, so the default does not apply.
    const char* value = std::getenv(variable);
    return value ? std::string_view(value) : fallback;
}

}  // namespace

std::optional<NameServer> parse_name_server(std::string_view text) {
    text = trimmed(text);
    if (text.starts_with('[')) {
        const auto close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const auto rest = text.substr(close + 1);
        std::uint16_t port = 53;
        if (!rest.empty()) {
            if (!rest.starts_with(':')) return std::nullopt;
            const auto parsed = port_of(rest.substr(1));
            if (!parsed) return std::nullopt;
            port = *parsed;
        }
        auto server = address_only(text.substr(1, close - 1), port);
        // Brackets are for IPv6 only; a bracketed IPv4 address is refused.
        if (!server || server->family != AF_INET6) return std::nullopt;
        return server;
    }
    const auto colon = text.find(':');
    // A single colon can only divide an IPv4 address from its port, since IPv6 text holds at least
    // two. An IPv6 address therefore needs brackets to carry a port; without them the whole text
    // is read as an address on port 53.
    if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        const auto port = port_of(text.substr(colon + 1));
        auto server = port ? address_only(text.substr(0, colon), *port) : std::nullopt;
        if (!server || server->family != AF_INET) return std::nullopt;
        return server;
    }
    return address_only(text, 53);
}

std::vector<NameServer> parse_name_servers(std::string_view list, char separator) {
    std::vector<NameServer> servers;
    for (const auto part : split(list, separator))
        if (auto server = parse_name_server(part)) servers.push_back(*server);
    return servers;
}

std::optional<AddressService> parse_address_service(std::string_view url) {
    url = trimmed(url);
    AddressService service;
    // Only the scheme is checked here; a malformed URL shows up later, when the service is asked.
    if (url.starts_with("http://") || url.starts_with("https://")) {
        service.kind = AddressService::Kind::kHttp;
        service.url = std::string(url);
        return service;
    }
    constexpr std::string_view kDnsScheme = "dns://";
    if (!url.starts_with(kDnsScheme)) return std::nullopt;
    const auto rest = url.substr(kDnsScheme.size());
    const auto slash = rest.find('/');
    const auto question = rest.find('?');
    // The slash has to come before the question mark, or the length computed for the name below
    // would wrap around.
    if (slash == std::string_view::npos || question == std::string_view::npos || question < slash)
        return std::nullopt;
    service.kind = AddressService::Kind::kDns;
    service.servers = parse_name_servers(rest.substr(0, slash), ',');
    service.name = std::string(rest.substr(slash + 1, question - slash - 1));
    const auto type = record_type_of(rest.substr(question + 1));
    if (service.servers.empty() || service.name.empty() || !type) return std::nullopt;
    service.record_type = *type;
    return service;
}

std::vector<AddressService> parse_address_services(std::string_view list) {
    std::vector<AddressService> services;
    for (const auto part : split(list, ';'))
        if (auto service = parse_address_service(part)) services.push_back(std::move(*service));
    return services;
}

const std::vector<NameServer>& public_resolver_servers() {
    // The environment is read once, at the first call, and later changes to the variable have no
    // effect.
    static const std::vector<NameServer> servers = parse_name_servers(
        setting("VIRAV_PUBLIC_RESOLVER_SERVERS", kDefaultPublicResolverServers), ';');
    return servers;
}

const std::vector<AddressService>& public_address_services() {
    // ask_from walks this list by index across callbacks, so it relies on the list staying
    // unchanged.
    static const std::vector<AddressService> services = parse_address_services(
        setting("VIRAV_PUBLIC_ADDRESS_SERVICES", kDefaultPublicAddressServices));
    return services;
}

const std::string& resolv_conf_path() {
    // Copied into a string of its own, because the view from setting may point into the
    // environment's memory.
    static const std::string path(setting("VIRAV_RESOLV_CONF", kDefaultResolvConf));
    return path;
}

}  // namespace netprobe_addon
