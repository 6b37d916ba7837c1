#pragma once
// The body of the JavaScript "trace": resolve the host, make a tracer, apply the options and run
// the trace on a thread of its own, blocking the calling thread (the add-on runtime's pool for
// blocking work) until it ends.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace name_lookup_addon {

struct TraceOption {
    std::optional<std::string> src_ip;
    std::optional<std::string> dst_ip;
    std::optional<std::uint8_t> max_hop;
    std::optional<std::uint32_t> trace_timeout;    // seconds
    std::optional<std::uint32_t> receive_timeout;  // seconds
    std::optional<std::uint32_t> send_rate;        // nanoseconds
};

struct TraceHop {
    std::uint8_t hop_number = 0;
    std::string ip_address;
    // Milliseconds: whole microseconds / 1000.
    double latency = 0;
    // 0 when the answer carried none.
    std::uint8_t ttl = 0;
};

struct TraceResult {
    std::string host;
    std::optional<std::vector<TraceHop>> hops;
    // Whole seconds, with "hops".
    std::optional<std::uint64_t> probe_time;
};

// "host" alone for an empty host, one that does not resolve, no route to it, or a trace thread
// that failed; a failure of the trace itself also writes "tracer.trace error: " and its text on
// standard output. "srcIp" and "dstIp" that do not resolve are ignored.
TraceResult trace(std::string host, const std::optional<TraceOption>& option);

}  // namespace name_lookup_addon
