#pragma once
// The add-on's three operations, each a chain of asynchronous steps on the add-on's runtime that
// ends in one call of its `done` (on a worker): `get_public_ip` walks PUBLIC_ADDRESS_SERVICES,
// `dns_lookup` resolves through the system configuration (PUBLIC_RESOLVER_SERVERS when it cannot
// be read), `nslookup` through PUBLIC_RESOLVER_SERVERS. None fails for a network failure: the
// results carry it. Every look-up builds its own channel and ends it when the call ends.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace netprobe_addon {

struct IpData {
    std::string address;
    std::string name;
};

// Absent values are left out of the JavaScript object; keys in this order.
struct DnsLookupResult {
    std::string host;
    std::optional<std::string> alias;
    std::optional<std::vector<IpData>> resolved_addresses;
    std::optional<std::int64_t> timestamp;
    std::optional<std::string> error;
};

struct NsLookupResult {
    std::string host;
    std::optional<std::vector<std::string>> resolved_ips;
    std::optional<std::int64_t> query_time;
    std::optional<std::int64_t> timestamp;
    std::optional<std::string> error;
};

// The wall clock read earlier than the Unix epoch: the call's task ends abnormally.
struct ClockBeforeEpoch {};
template <class T>
using ProbeOutcome = std::expected<T, ClockBeforeEpoch>;

// Per-request time-out and attempts of a DNS-based public-address service, and the time limit
// of an HTTP-based one.
inline constexpr int kAddressServiceDnsTimeoutMs = 2000;
inline constexpr int kAddressServiceDnsTries = 1;
inline constexpr int kAddressServiceHttpTimeLimitMs = 5000;

void get_public_ip(std::move_only_function<void(std::string)> done);
void dns_lookup(std::string host,
                std::move_only_function<void(ProbeOutcome<DnsLookupResult>)> done);
void nslookup(std::string host, std::move_only_function<void(ProbeOutcome<NsLookupResult>)> done);

}  // namespace netprobe_addon
