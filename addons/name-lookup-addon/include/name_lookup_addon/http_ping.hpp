#pragma once
// The body of the JavaScript "ping": resolve the host, run one echo series to its first address
// and give the statistics in the result's units.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace name_lookup_addon {

// Keys left out when absent. Latencies are milliseconds: whole microseconds / 1000.
struct PingResult {
    std::string host;
    std::optional<std::string> ip;
    std::optional<std::uint8_t> ttl;
    std::optional<double> average_latency;
    std::optional<double> max_latency;
    std::optional<double> min_latency;
    std::optional<double> packet_loss;
    std::optional<std::string> error;
};

// Resolves and probes on the add-on runtime (the look-up on its pool for blocking work) and
// calls `done` there. An empty host gives only "host"; a failed look-up, or an echo socket the
// system refuses, "error" with the resolver's or the system's text; a series that ended
// abnormally calls `done` with nothing.
void http_ping(std::string host, std::uint8_t count,
               std::move_only_function<void(std::optional<PingResult>)> done);

}  // namespace name_lookup_addon
