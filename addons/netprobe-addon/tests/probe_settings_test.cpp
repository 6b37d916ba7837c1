// The settings' texts: name servers with and without ports, public-address services of both
// kinds, the defaults, and entries that do not parse left out.
#include "netprobe_addon/probe_settings.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "netprobe_addon/dns_message.hpp"

namespace {

using namespace netprobe_addon;

std::string server_text(const NameServer& server) {
    const std::string address =
        address_text(std::span(server.address).first(server.family == AF_INET ? 4 : 16));
    return (server.family == AF_INET6 ? "[" + address + "]" : address) + ":" +
           std::to_string(server.port);
}

TEST(ProbeSettings, NameServersWithTheirPorts) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"192.0.2.1", "192.0.2.1:53"},
        {" 192.0.2.1:5353 ", "192.0.2.1:5353"},
        {"2001:db8::1", "[2001:db8::1]:53"},
        {"[2001:db8::1]", "[2001:db8::1]:53"},
        {"[2001:db8::1]:5300", "[2001:db8::1]:5300"},
    };
    for (const auto& [text, expected] : cases) {
        const auto server = parse_name_server(text);
        ASSERT_TRUE(server) << text;
        EXPECT_EQ(server_text(*server), expected);
    }
    for (const char* bad : {"", "host.test", "192.0.2.1:0", "192.0.2.1:65536", "192.0.2.1:x",
                            "[192.0.2.1]:53", "[2001:db8::1", "[2001:db8::1]53", "2001:db8::1:"})
        EXPECT_FALSE(parse_name_server(bad)) << bad;
    const auto list = parse_name_servers("127.0.0.1:5353; bogus ;;[::1]:53", ';');
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(server_text(list[0]), "127.0.0.1:5353");
    EXPECT_EQ(server_text(list[1]), "[::1]:53");
}

TEST(ProbeSettings, AddressServicesOfBothKinds) {
    const auto services = parse_address_services(
        "dns://127.0.0.1:5300,[::1]/myip.test?type=TXT; http://127.0.0.1:8080/ip ;"
        "dns://127.0.0.1/name.test?type=MX;dns:///name.test?type=A;dns://127.0.0.1/?type=A;"
        "ftp://127.0.0.1/;dns://127.0.0.1/a.test?class=IN&type=AAAA");
    ASSERT_EQ(services.size(), 3u);
    EXPECT_EQ(services[0].kind, AddressService::Kind::kDns);
    EXPECT_EQ(services[0].name, "myip.test");
    EXPECT_EQ(services[0].record_type, kRecordTxt);
    ASSERT_EQ(services[0].servers.size(), 2u);
    EXPECT_EQ(server_text(services[0].servers[0]), "127.0.0.1:5300");
    EXPECT_EQ(server_text(services[0].servers[1]), "[::1]:53");
    EXPECT_EQ(services[1].kind, AddressService::Kind::kHttp);
    EXPECT_EQ(services[1].url, "http://127.0.0.1:8080/ip");
    EXPECT_EQ(services[2].record_type, kRecordAaaa);
}

TEST(ProbeSettings, TheDefaultsHoldEveryEntryOfTheirKindsInOrder) {
    const auto resolvers = parse_name_servers(kDefaultPublicResolverServers, ';');
    ASSERT_EQ(resolvers.size(), 4u);
    EXPECT_EQ(resolvers[0].family, AF_INET);
    EXPECT_EQ(resolvers[1].family, AF_INET);
    EXPECT_EQ(resolvers[2].family, AF_INET6);
    EXPECT_EQ(resolvers[3].family, AF_INET6);
    const auto services = parse_address_services(kDefaultPublicAddressServices);
    ASSERT_EQ(services.size(), 6u);
    const std::vector<std::pair<std::uint16_t, std::size_t>> dns = {
        {kRecordA, 4}, {kRecordAaaa, 2}, {kRecordTxt, 4}, {kRecordTxt, 4}};
    for (std::size_t index = 0; index < dns.size(); ++index) {
        EXPECT_EQ(services[index].kind, AddressService::Kind::kDns);
        EXPECT_EQ(services[index].record_type, dns[index].first);
        EXPECT_EQ(services[index].servers.size(), dns[index].second);
        const int family = index == 1 || index == 3 ? AF_INET6 : AF_INET;
        for (const auto& server : services[index].servers) EXPECT_EQ(server.family, family);
    }
    EXPECT_EQ(services[0].name, services[1].name);
    EXPECT_EQ(services[2].name, services[3].name);
    EXPECT_EQ(services[4].kind, AddressService::Kind::kHttp);
    EXPECT_EQ(services[5].kind, AddressService::Kind::kHttp);
    EXPECT_TRUE(services[4].url.starts_with("http://"));
}

}  // namespace
