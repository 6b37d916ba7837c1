#include "name_lookup_addon/http_ping.hpp"

#include <cmath>

#include "name_lookup_addon/icmp_ping.hpp"
#include "name_lookup_addon/result_milliseconds.hpp"
#include "name_lookup_addon/system_resolver.hpp"
#include "node_object_field/addon_runtime.hpp"

namespace name_lookup_addon {

void http_ping(std::string host, std::uint8_t count,
               std::move_only_function<void(std::optional<PingResult>)> done) {
    PingResult result;
    result.host = std::move(host);
    if (result.host.empty()) {
        done(std::move(result));
        return;
    }
    auto work = [result = std::move(result), count, done = std::move(done)]() mutable {
        const auto address = get_ip(result.host);
        if (!address) {
            result.error = address.error();
            done(std::move(result));
            return;
        }
        result.ip = address->to_string();
        const auto client = IcmpClient::create(address->is_v6());
        if (!client) {
            result.error = client.error();
            done(std::move(result));
            return;
        }
        ping(*client, *address, count,
             [result = std::move(result), done = std::move(done)](EchoOutcome outcome) mutable {
                 if (!outcome) {
                     done(std::nullopt);
                     return;
                 }
                 if (!*outcome) {
                     result.packet_loss = 100;
                     done(std::move(result));
                     return;
                 }
                 const EchoStatistics& statistics = **outcome;
                 result.ttl = statistics.reply_ttl;
                 result.average_latency = result_milliseconds(statistics.average);
                 result.max_latency = result_milliseconds(statistics.maximum);
                 result.min_latency = result_milliseconds(statistics.minimum);
                 result.packet_loss = std::round(statistics.loss * 100.0) / 100.0;
                 done(std::move(result));
             });
    };
    node_object_field::AddonRuntime::of_addon().spawn_blocking(std::move(work));
}

}  // namespace name_lookup_addon
