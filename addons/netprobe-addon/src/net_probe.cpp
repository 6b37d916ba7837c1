/*
 * Runs three probes: this machine's public address, a host look-up through the system's resolver
 * settings, and a timed look-up through public resolvers. Each DNS question opens its own channel,
 * and the callback given to the look-up owns that channel, queues its close and then fills the
 * result. Resolver failures travel inside the result's `error`; the unexpected outcome is used
 * only for a clock before the epoch. `done` can run before the call returns, for instance for an
 * empty host, an address literal or a channel that does not open.
 */
#include "netprobe_addon/net_probe.hpp"

#include <chrono>
#include <memory>

#include "netprobe_addon/dns_lookup.hpp"
#include "netprobe_addon/probe_settings.hpp"
#include "node_http_client/http_get.hpp"
#include "node_object_field/addon_runtime.hpp"

namespace netprobe_addon {

namespace {

boost::asio::io_context& runtime_context() {
    return node_object_field::AddonRuntime::of_addon().context();
}

// Milliseconds since the Unix epoch; nothing when the clock reads earlier.
std::optional<std::int64_t> unix_milliseconds() {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    if (since.count() < 0) return std::nullopt;
    return since.count();
}

ChannelConfig public_resolver() {
    ChannelConfig config;
    config.servers = public_resolver_servers();
    return config;
}

// A channel of the configuration, or the failure's text (no server at all: "No connections
// available").
std::expected<std::shared_ptr<DnsChannel>, std::string> open_channel(const ChannelConfig& config) {
    // A configuration that names a resolv.conf passes without listed servers; only one with
    // neither is refused here.
    if (!config.resolv_conf && config.servers.empty())
        return std::unexpected(std::string(kNoConnectionsText));
    return DnsChannel::open(runtime_context(), config);
}

// Ends the channel once the call is done with it.
void finish(const std::shared_ptr<DnsChannel>& channel) {
    // The closure keeps the channel alive until close has run, even if the caller drops its own
    // reference straight away.
    channel->post([channel] { channel->close(); });
}

// The address a public-address service's answer holds, in text form.
std::optional<std::string> service_address(const AddressService& service,
                                           const std::vector<DnsRecord>& records) {
    for (const DnsRecord& record : records) {
        if (record.type != service.record_type || !record.has_data) continue;
        // For A and AAAA the first record with data decides and later ones are not tried. For TXT
        // the search goes on until a string is, as a whole, an address.
        if (service.record_type != kRecordTxt) return canonical_address(record.value);
        for (const std::string& text : record.texts)
            if (auto address = canonical_address(text)) return address;
    }
    return std::nullopt;
}

// Asks the service; `done` gets its address or nothing.
void ask_service(const AddressService& service,
                 std::move_only_function<void(std::optional<std::string>)> done) {
    if (service.kind == AddressService::Kind::kHttp) {
        node_http_client::HttpGetRequest request;
        request.url = service.url;
        request.time_limit = std::chrono::milliseconds(kAddressServiceHttpTimeLimitMs);
        request.body_limit = 4096;
        // `done` can be moved only once, yet both the completion callback and the not-started path
        // below need it, so they share it through this pointer.
        auto shared = std::make_shared<decltype(done)>(std::move(done));
        const bool started = node_http_client::http_get_async(
            std::move(request), [shared](node_http_client::HttpGetOutcome outcome) {
                std::optional<std::string> address;
                // Only a 2xx status counts. The body is trimmed first because canonical_address
                // does not accept a line break after the address.
                if (outcome && outcome->status >= 200 && outcome->status < 300)
                    address = canonical_address(trimmed(outcome->body));
                (*shared)(std::move(address));
            });
        if (!started) (*shared)(std::nullopt);
        return;
    }
    ChannelConfig config;
    config.servers = service.servers;
    config.timeout_ms = kAddressServiceDnsTimeoutMs;
    config.tries = kAddressServiceDnsTries;
    auto channel = open_channel(config);
    if (!channel) {
        done(std::nullopt);
        return;
    }
    // The closure takes copies of the service and the channel pointer, since both are needed after
    // this function has returned.
    query_records(
        *channel, service.name, service.record_type,
        [channel = *channel, service, done = std::move(done)](RecordsOutcome records) mutable {
            finish(channel);
            done(records ? service_address(service, *records) : std::nullopt);
        });
}

void ask_from(std::size_t index, std::move_only_function<void(std::string)> done) {
    const auto& services = public_address_services();
    // Reached when every service failed or none is configured; the caller gets empty text, not an
    // error.
    if (index >= services.size()) {
        done("");
        return;
    }
    // Services are asked one at a time in list order. The next starts only once the previous gave
    // no address, so the waits of failing services add up.
    ask_service(services[index],
                [index, done = std::move(done)](std::optional<std::string> address) mutable {
                    if (address) {
                        done(std::move(*address));
                        return;
                    }
                    ask_from(index + 1, std::move(done));
                });
}

// The look-up of a host name on the channel's answer, as `dns_lookup` reports it.
void fill_lookup(DnsLookupResult& result, const std::vector<DnsRecord>& records) {
    std::vector<IpData> addresses;
    // With several CNAME records the last one wins: a to b, then b to c, leaves c as the alias.
    // Each address is paired with the name owning its record, which may be the CNAME's target and
    // not the host asked for.
    for (const DnsRecord& record : records) {
        if (!record.has_data) continue;
        if (record.type == kRecordA || record.type == kRecordAaaa)
            addresses.push_back(IpData{record.value, record.owner});
        else if (record.type == kRecordCname)
            result.alias = record.value;
    }
    result.resolved_addresses = std::move(addresses);
}

}  // namespace

void get_public_ip(std::move_only_function<void(std::string)> done) {
    ask_from(0, std::move(done));
}

void dns_lookup(std::string host,
                std::move_only_function<void(ProbeOutcome<DnsLookupResult>)> done) {
    DnsLookupResult result;
    // An empty host is no error: the result goes back as constructed, with no look-up made.
    if (host.empty()) {
        done(std::move(result));
        return;
    }
    // Copied because the look-up takes `host` over below, and set this early so that failed
    // results name the host too. nslookup fills it in only on success.
    result.host = host;
    ChannelConfig config;
    // An unreadable resolv.conf falls back to the public resolvers instead of failing the look-up.
    if (DnsChannel::configuration_readable(resolv_conf_path()))
        config.resolv_conf = resolv_conf_path();
    else
        config = public_resolver();
    auto channel = open_channel(config);
    if (!channel) {
        result.error = std::move(channel.error());
        done(std::move(result));
        return;
    }
    lookup_ip(*channel, std::move(host),
              [channel = *channel, result = std::move(result),
               done = std::move(done)](RecordsOutcome records) mutable {
                  finish(channel);
                  if (!records) {
                      result.error = std::move(records.error());
                      done(std::move(result));
                      return;
                  }
                  fill_lookup(result, *records);
                  result.timestamp = unix_milliseconds();
                  // A good answer is given up here when it cannot be timestamped.
                  if (!result.timestamp) {
                      done(std::unexpected(ClockBeforeEpoch{}));
                      return;
                  }
                  done(std::move(result));
              });
}

void nslookup(std::string host, std::move_only_function<void(ProbeOutcome<NsLookupResult>)> done) {
    NsLookupResult result;
    if (host.empty()) {
        done(std::move(result));
        return;
    }
    // Does not consult resolv.conf, though lookup_ip still prefers addresses from the hosts file.
    auto channel = open_channel(public_resolver());
    if (!channel) {
        result.error = std::move(channel.error());
        done(std::move(result));
        return;
    }
    // A steady clock is not moved by changes to the system time. The span covers the wait for the
    // posted work and, when the A step fails, both attempts.
    const auto started = std::chrono::steady_clock::now();
    lookup_ip(
        *channel, host,
        [channel = *channel, host, started, result = std::move(result),
         done = std::move(done)](RecordsOutcome records) mutable {
            // Read first, so that closing the channel and filling the result are not counted.
            const auto took = std::chrono::steady_clock::now() - started;
            finish(channel);
            if (!records) {
                result.error = std::move(records.error());
                done(std::move(result));
                return;
            }
            // The cast drops the fraction: 12.9 ms is reported as 12.
            result.query_time = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
            result.timestamp = unix_milliseconds();
            if (!result.timestamp) {
                done(std::unexpected(ClockBeforeEpoch{}));
                return;
            }
            std::vector<std::string> addresses;
            for (const DnsRecord& record : *records)
                if (record.has_data && (record.type == kRecordA || record.type == kRecordAaaa))
                    addresses.push_back(record.value);
            result.resolved_ips = std::move(addresses);
            result.host = std::move(host);
            done(std::move(result));
        });
}

}  // namespace netprobe_addon
