#include "name_lookup_addon/route_trace.hpp"

#include <unistd.h>

#include <exception>
#include <thread>

#include "name_lookup_addon/result_milliseconds.hpp"
#include "name_lookup_addon/route_tracer.hpp"
#include "name_lookup_addon/system_resolver.hpp"

namespace name_lookup_addon {

namespace {

void apply(RouteTracer& tracer, const TraceOption& option) {
    if (option.src_ip)
        if (const auto source = get_ip(*option.src_ip)) tracer.set_source(*source);
    if (option.dst_ip)
        if (const auto destination = get_ip(*option.dst_ip)) tracer.set_destination(*destination);
    if (option.max_hop) tracer.set_max_hop(*option.max_hop);
    if (option.trace_timeout) tracer.set_trace_timeout(std::chrono::seconds(*option.trace_timeout));
    if (option.receive_timeout)
        tracer.set_receive_timeout(std::chrono::seconds(*option.receive_timeout));
    if (option.send_rate) tracer.set_send_rate(std::chrono::nanoseconds(*option.send_rate));
}

}  // namespace

TraceResult trace(std::string host, const std::optional<TraceOption>& option) {
    TraceResult result;
    result.host = std::move(host);
    if (result.host.empty()) return result;
    const auto address = get_ip(result.host);
    if (!address) return result;
    auto tracer = RouteTracer::create(*address);
    if (!tracer) return result;
    if (option) apply(*tracer, *option);

    std::optional<std::expected<TraceReport, std::string>> outcome;
    std::thread runner([&] {
        try {
            outcome = tracer->trace();
        } catch (...) {
            outcome.reset();
        }
    });
    runner.join();
    if (!outcome) return result;
    if (!*outcome) {
        const std::string line = "tracer.trace error: " + outcome->error();
        [[maybe_unused]] const ssize_t written = ::write(1, line.data(), line.size());
        return result;
    }
    std::vector<TraceHop> hops;
    for (const TraceNode& node : (*outcome)->nodes)
        hops.push_back({node.ttl, node.address, result_milliseconds(node.round_trip),
                        node.reply_ttl.value_or(0)});
    result.hops = std::move(hops);
    result.probe_time = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>((*outcome)->total).count());
    return result;
}

}  // namespace name_lookup_addon
